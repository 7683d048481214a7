// The three outputs (meter, LED, status) reported to the host after each
// block as output parameter changes, only when they change.
#include "tests/vst3/EditionFixture.h"

namespace zqltest::vst3edition {
namespace {

constexpr vst3::ParamID kOutputs[] = {kMeter, kLed, kStatus};

// A carrier peak of 0.5, then silence: the held peak falls by a fifth per
// block; then a change of bus and of track output. The LED shows 1 for
// Thru and 2 for Mute, the status index 8 + 2 x bus + track output while
// sending, with its status line as the text.
TEST_F(Edition, OutputsAreReportedAfterEachBlockWhenTheyChange) {
  constexpr int kFrames = 128;
  auto instance = makeInstance({kSampleRate, kFrames});
  std::vector<float> loud(kFrames, 0.5f);
  std::vector<float> silent(kFrames, 0.0f);
  Stereo out(kFrames);
  float* loudIn[] = {loud.data(), loud.data()};
  float* silentIn[] = {silent.data(), silent.data()};
  const struct {
    const char* name;
    float** in;
    Settings settings;
    std::array<float, 3> plain;  // meter, LED, status index after the block
    const char* status;
  } blocks[] = {
      {"loud", loudIn, {0, 0, 0, 0, 0}, {6, 1, 8}, "SENDING BUS 1 \xE2\x80\xA2 THRU"},
      {"silent 1", silentIn, {0, 0, 0, 0, 0}, {5, 1, 8}, "SENDING BUS 1 \xE2\x80\xA2 THRU"},
      {"silent 2", silentIn, {0, 0, 0, 0, 0}, {5, 1, 8}, "SENDING BUS 1 \xE2\x80\xA2 THRU"},
      {"silent 3", silentIn, {0, 0, 0, 0, 0}, {4, 1, 8}, "SENDING BUS 1 \xE2\x80\xA2 THRU"},
      {"Bus 3", silentIn, {0, 2, 0, 0, 0}, {4, 1, 12}, "SENDING BUS 3 \xE2\x80\xA2 THRU"},
      {"Bus 3 muted", silentIn, {0, 2, 1, 0, 0}, {3, 2, 13}, "SENDING BUS 3 \xE2\x80\xA2 MUTE"},
      {"still muted", silentIn, {0, 2, 1, 0, 0}, {3, 2, 13}, "SENDING BUS 3 \xE2\x80\xA2 MUTE"},
  };
  std::array<std::optional<vst3::ParamValue>, 3> last;
  ParameterChanges inputs;
  ParameterChanges outputs;
  for (const auto& b : blocks) {
    inputs.clear();
    outputs.clear();
    queueControls(inputs, b.settings);
    ASSERT_EQ(instance->process({b.in, 2, out.data(), 2, kFrames, &inputs, &outputs}),
              vst3::kResultOk);
    for (std::size_t o = 0; o < std::size(kOutputs); ++o) {
      const vst3::ParamID id = kOutputs[o];
      const vst3::ParamValue expected =
          instance->controller()->plainParamToNormalized(id, b.plain[o]);
      const auto reported = outputs.last(id);
      const bool changed = !last[o].has_value() || *last[o] != expected;
      EXPECT_EQ(reported.has_value(), changed) << b.name << ": output " << id;
      EXPECT_LE(outputs.points(id), 1) << b.name << ": output " << id;
      if (reported) {
        EXPECT_FLOAT_EQ(static_cast<float>(*reported), static_cast<float>(expected))
            << b.name << ": output " << id;
        last[o] = reported;
      }
      ASSERT_TRUE(last[o].has_value()) << b.name;
      EXPECT_EQ(instance->normalized(id), *last[o]) << b.name << ": output " << id;
    }
    EXPECT_EQ(instance->text(kStatus, *last[2]), b.status) << b.name;
  }
}

// After setActive the host is told the outputs again; without output queues
// the block still runs; values the host sends back to an output change nothing.
TEST_F(Edition, OutputsAfterReactivationAndWithoutQueues) {
  constexpr int kFrames = 64;
  auto instance = makeInstance({kSampleRate, kFrames});
  Stereo in(kFrames);
  Stereo out(kFrames);
  in.fill(0);
  ParameterChanges outputs;
  ASSERT_EQ(instance->process({in.data(), 2, out.data(), 2, kFrames, nullptr, nullptr}),
            vst3::kResultOk);
  ASSERT_EQ(instance->process({in.data(), 2, out.data(), 2, kFrames, nullptr, &outputs}),
            vst3::kResultOk);
  outputs.clear();
  ParameterChanges hostEcho;
  for (const vst3::ParamID id : kOutputs) hostEcho.add(id, 0, 0.0);
  ASSERT_EQ(instance->process({in.data(), 2, out.data(), 2, kFrames, &hostEcho, &outputs}),
            vst3::kResultOk);
  for (const vst3::ParamID id : kOutputs) {
    EXPECT_EQ(outputs.points(id), 0) << "output " << id << " unchanged, yet reported";
  }
  instance->stop();
  ASSERT_EQ(instance->start({kSampleRate, kFrames}), vst3::kResultOk);
  outputs.clear();
  ASSERT_EQ(instance->process({in.data(), 2, out.data(), 2, kFrames, nullptr, &outputs}),
            vst3::kResultOk);
  for (const vst3::ParamID id : kOutputs) {
    EXPECT_EQ(outputs.points(id), 1) << "output " << id << " not reported after setActive";
  }
  EXPECT_EQ(outputs.queueReferencesHeld(), 0u);
  EXPECT_FALSE(outputs.queueOverReleased());
}

}  // namespace
}  // namespace zqltest::vst3edition
