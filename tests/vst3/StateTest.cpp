// getState and setState carry the VST 2.4 state chunk's bytes; what is not
// a chunk changes nothing and is refused.
#include "tests/vst3/EditionFixture.h"
#include "tools/vst3hosting/MemoryStream.h"

namespace zqltest::vst3edition {
namespace {

using zqlvst3hosting::MemoryStream;
using Bytes = std::vector<std::uint8_t>;

Bytes chunkOf(zqlvst2hosting::Host& vst2) {
  void* data = nullptr;
  const vst::VstIntPtr size = vst2.dispatch(vst::effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

std::vector<double> valuesOf(PluginInstance& instance) {
  std::vector<double> values;
  for (vst3::ParamID id = 0; id < 8; ++id) values.push_back(instance.normalized(id));
  values.push_back(instance.normalized(kProgramChange));
  return values;
}

TEST_F(Edition, StateIsTheVst2BuildsChunk) {
  const struct {
    const char* name;
    Settings settings;
    int program;  // -1: none
  } cases[] = {
      {"defaults", {}, -1},
      {"settings", {4, 1, 1, 75, 45}, -1},
      {"extremes", {18, 3, 1, 100, 100}, -1},
      {"off the grid", {-3.37f, 2, 0, 12.3f, 0.7f}, -1},
      {"a program", {}, 2},
  };
  for (const auto& c : cases) {
    auto instance = makeInstance();
    auto vst2 = makeVst2(512);
    if (c.program >= 0) {
      instance->controller()->setParamNormalized(kProgramChange, c.program / 3.0);
      vst2->dispatch(vst::effSetProgram, 0, c.program);
    } else {
      setControls(*instance, c.settings);
      setControls(*vst2, c.settings);
    }
    const auto state = instance->state();
    ASSERT_TRUE(state.has_value()) << c.name;
    EXPECT_EQ(*state, chunkOf(*vst2)) << c.name;
  }
}

// A chunk saved by the VST 2.4 build restores in the VST 3 edition, whose
// state then restores in the VST 2.4 build: the same bytes all the way.
TEST_F(Edition, StateMovesBetweenTheEditions) {
  auto vst2 = makeVst2(512);
  const float set[] = {0.123f, 1.0f, 1.0f, 0.777f, 0.31f};
  for (int i = 0; i < kControls; ++i) vst2->setParameter(i, set[i]);
  const Bytes saved = chunkOf(*vst2);

  auto instance = makeInstance();
  ASSERT_EQ(instance->restore(saved), vst3::kResultOk);
  for (int i = 0; i < kControls; ++i) {
    EXPECT_EQ(static_cast<float>(instance->normalized(static_cast<vst3::ParamID>(i))), set[i])
        << "control " << i;
  }
  const auto state = instance->state();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(*state, saved);

  auto back = makeVst2(512);
  Bytes copy = *state;
  EXPECT_EQ(
      back->dispatch(vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(copy.size()), copy.data()),
      1);
  EXPECT_EQ(chunkOf(*back), saved);

  // Restoring twice, as a host restores component and controller from the
  // same bytes, gives the same state.
  ASSERT_EQ(instance->restore(saved), vst3::kResultOk);
  EXPECT_EQ(instance->state(), saved);
}

TEST_F(Edition, RefusedStatesChangeNothing) {
  auto instance = makeInstance();
  instance->controller()->setParamNormalized(0, 0.9);
  const Bytes valid = *instance->state();
  instance->controller()->setParamNormalized(0, 0.2);
  instance->controller()->setParamNormalized(3, 0.6);
  const Bytes before = *instance->state();
  const auto values = valuesOf(*instance);

  auto foreign = valid;
  foreign[0] = 'X';
  auto moreThanThere = valid;
  moreThanThere[8] = 9;  // count 9, eight entries
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"header only, cut", Bytes(valid.begin(), valid.begin() + 11)},
      {"cut inside an entry", Bytes(valid.begin(), valid.begin() + 50)},
      {"foreign magic", foreign},
      {"count beyond the entries", moreThanThere},
      {"text", Bytes{'<', '?', 'x', 'm', 'l', ' ', 'v', '>'}},
  };
  for (const auto& c : cases) {
    MemoryStream stream(c.bytes);
    EXPECT_NE(instance->component()->setState(&stream), vst3::kResultOk) << c.name;
    EXPECT_EQ(*instance->state(), before) << c.name;
    EXPECT_EQ(valuesOf(*instance), values) << c.name;
  }
  EXPECT_NE(instance->component()->setState(nullptr), vst3::kResultOk);
  EXPECT_NE(instance->component()->getState(nullptr), vst3::kResultOk);
  MemoryStream broken;
  broken.failWrites(true);
  EXPECT_NE(instance->component()->getState(&broken), vst3::kResultOk);
}

// A host's stream may hand out fewer bytes than asked for at a time; the
// state is what all the reads together give.
TEST_F(Edition, StateReadsThroughShortReads) {
  auto vst2 = makeVst2(512);
  setControls(*vst2, {6, 2, 1, 33, 66});
  const Bytes saved = chunkOf(*vst2);
  for (const vst3::int32 piece : {1, 7, 64}) {
    auto instance = makeInstance();
    MemoryStream stream(saved);
    stream.limitReads(piece);
    EXPECT_EQ(instance->component()->setState(&stream), vst3::kResultOk)
        << piece << " bytes a read";
    EXPECT_EQ(instance->state(), saved) << piece << " bytes a read";
  }
}

}  // namespace
}  // namespace zqltest::vst3edition
