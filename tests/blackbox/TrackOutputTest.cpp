// The track's own output: the unprocessed input or silence, in place or
// into separate buffers, while the carrier is published either way.
#include <gtest/gtest.h>

#include <vector>

#include "tests/blackbox/CarrierAudio.h"

namespace zqltest::blackbox {
namespace {

using TrackOutput = CarrierAudio;

// Runs one block for each pairing of Thru or Mute with separate or shared buffers, then compares
// the published slot and the track's output with the input. Both sides are checked, since a mute
// must not reach the carrier.
TEST_F(TrackOutput, ThruPassesTheInputAndMuteSilences) {
  start();
  const struct {
    const char* name;
    bool inPlace;
    bool mute;
  } cases[] = {
      {"Thru, separate", false, false},
      {"Thru, in place", true, false},
      {"Mute, separate", false, true},
      {"Mute, in place", true, true},
  };
  const std::vector<float> silence(kBlock, 0.0f);
  int block = 0;
  for (const auto& c : cases) {
    host.setParameter(kTrackOutParam, c.mute ? 1.0f : 0.0f);
    AudioBuffers inputs(2, kBlock);
    // Filled with 7 so that an output the plug-in never wrote can't pass for silence.
    AudioBuffers separate(2, kBlock, 7.0f);
    fillSignal(inputs, block++);
    // Copies, because an in-place run writes its output over these channels and a muted one would
    // leave zeros to compare with.
    const std::vector<float> left = inputs.channel(0);
    const std::vector<float> right = inputs.channel(1);
    AudioBuffers& outputs = c.inPlace ? inputs : separate;

    ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kBlock, 0)) << c.name;
    EXPECT_TRUE(samplesEqual(slot->left, left, kBlock)) << c.name << ": carrier left";
    EXPECT_TRUE(samplesEqual(slot->right, right, kBlock)) << c.name << ": carrier right";
    EXPECT_TRUE(samplesEqual(outputs.channel(0).data(), c.mute ? silence : left, kBlock))
        << c.name << ": output left";
    EXPECT_TRUE(samplesEqual(outputs.channel(1).data(), c.mute ? silence : right, kBlock))
        << c.name << ": output right";
  }
}

}  // namespace
}  // namespace zqltest::blackbox
