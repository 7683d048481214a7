// The state extension: the VST 2.4 build's chunk bytes both ways, whatever
// the streams' step, and states refused whole.
#include <cstring>

#include "tests/clap/ClapFixture.h"

namespace zqltest::clap {
namespace {

// Copies the bytes out at once, so the result no longer depends on memory the plug-in handed over.
// An empty vector stands for no chunk, which is why the caller asserts on it before comparing
// anything.
std::vector<std::uint8_t> vstChunk(zqlvst2hosting::Host& vst) {
  void* data = nullptr;
  const vst::VstIntPtr size = vst.dispatch(vst::effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

// The plain values, through the tools request (get values).
std::vector<float> plainValues(zqlvst2hosting::Host& vst) {
  constexpr vst::VstInt32 kToolsRequest = 0x5A516C73;
  // Sized before the call, because the request gets a bare pointer and no length.
  std::vector<float> values(kParameters);
  vst.dispatch(vst::effVendorSpecific, kToolsRequest, 3, values.data());
  return values;
}

// The order matters: the round trip needs entry 1 to mute the track, and the refusal test saves
// under entry 2 and then runs under entry 3, so those two must differ or a state applied by
// mistake would go unnoticed.
const Settings kSettings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-6.3f, 2, 1, 0.5f, 2}};

// Step 7 shares no factor with 4 or 8, so its cuts fall at shifting places inside fields of those
// sizes.
const StreamShape kShapes[] = {{}, {1, zqlclaphosting::kNoError}, {7, zqlclaphosting::kNoError}};

TEST_F(ClapEdition, StateIsTheVstChunkBothWays) {
  for (const Settings& s : kSettings) {
    auto vst = vstReference(256, &s);
    ASSERT_TRUE(vst);
    const auto chunk = vstChunk(*vst);
    ASSERT_FALSE(chunk.empty());
    for (const StreamShape& shape : kShapes) {
      const std::string name =
          "gain " + std::to_string(s.gain) + ", step " + std::to_string(shape.step);
      ClapInstance set;
      set.set(s);
      EXPECT_EQ(set.host.saveState(shape), chunk) << name << ": saved from the same settings";

      ClapInstance restored;
      ASSERT_TRUE(restored.host.loadState(chunk, shape)) << name;
      // The host's values are doubles and the VST's are floats, so they are narrowed before an
      // exact comparison. This loop covers the carrier controls; the comparison with the set
      // instance after it covers every value.
      const auto vstValues = plainValues(*vst);
      const auto values = restored.values();
      for (std::size_t i = 0; i < kCarrierControls; ++i) {
        EXPECT_EQ(static_cast<float>(values[i]), vstValues[i]) << name << " parameter " << i;
      }
      EXPECT_EQ(restored.values(), set.values()) << name << ": restored from the VST chunk";
      EXPECT_EQ(restored.host.saveState(), chunk) << name;
    }
  }
}

// A state loaded while active (as a host does right after activate) applies
// from the next block on; saving between instances keeps every value.
TEST_F(ClapEdition, StateRoundTripsBetweenInstances) {
  clap->set(kSettings[1]);
  const auto saved = host().saveState();
  ASSERT_TRUE(saved);
  ClapInstance other;
  ASSERT_TRUE(other.host.start(kSampleRate, 512));
  ASSERT_TRUE(other.host.loadState(*saved));
  EXPECT_EQ(other.values(), clap->values());
  EXPECT_GE(other.host.calls().count("params.rescan"), 1u) << "the host was not told to rescan";
  Stereo in(512);
  in.fill(0);
  // The same buffers serve as input and output, so the check below reads what the block wrote.
  other.run(in, in, 512);
  EXPECT_EQ(in.left, std::vector<float>(512, 0.0f)) << "Mute from the state";
}

TEST_F(ClapEdition, RefusedStatesChangeNothing) {
  clap->set(kSettings[2]);
  const auto valid = *host().saveState();
  clap->set(kSettings[3]);
  const auto values = clap->values();
  const auto state = *host().saveState();

  auto foreign = valid;
  foreign[0] = 'X';
  auto countBeyond = valid;
  // The length stays the same, so the refusal has to come from holding the count against the bytes
  // present.
  countBeyond[8] = 9;  // count 9, eight entries
  const std::vector<std::uint8_t> empty;
  // The first five cases are bad in their bytes. The last two carry a valid state through a stream
  // that fails, so what was read before the failure must not be applied.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    StreamShape shape;
  } cases[] = {
      {"empty", empty, {}},
      {"header only", {valid.begin(), valid.begin() + 11}, {}},
      {"cut inside an entry", {valid.begin(), valid.begin() + 50}, {}},
      {"foreign magic", foreign, {}},
      {"count beyond the entries", countBeyond, {}},
      {"a stream error at the start", valid, {zqlclaphosting::kNoError, 0}},
      {"a stream error halfway", valid, {16, 64}},
  };
  auto vst = vstReference(256);
  ASSERT_TRUE(vst);
  for (const auto& c : cases) {
    EXPECT_FALSE(host().loadState(c.bytes, c.shape)) << c.name;
    // The stream-error cases hold valid bytes, which effSetChunk would have no reason to refuse,
    // so just the others are put to the VST build.
    if (c.shape.failAt == zqlclaphosting::kNoError) {
      // A copy, since c is const and the dispatcher takes a pointer to writable data.
      auto bytes = c.bytes;
      EXPECT_EQ(vst->dispatch(vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(bytes.size()),
                              bytes.data()),
                0)
          << c.name << ": the VST build takes it";
    }
    EXPECT_EQ(clap->values(), values) << c.name;
    EXPECT_EQ(host().saveState(), state) << c.name;
  }
  EXPECT_FALSE(host().saveState({zqlclaphosting::kNoError, 20})) << "an ostream that fails";
  // The extension is called directly here, to hand it a null stream.
  const auto* ext = host().extension<abi::PluginState>(abi::kExtState);
  EXPECT_FALSE(ext->load(host().plugin(), nullptr));
  EXPECT_FALSE(ext->save(host().plugin(), nullptr));
}

}  // namespace
}  // namespace zqltest::clap
