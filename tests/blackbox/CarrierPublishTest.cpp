// What each block publishes into the real link region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/blackbox/CarrierAudio.h"

namespace zqltest::blackbox {
namespace {

using CarrierPublish = CarrierAudio;

// Going from bus 0 to 2 and back to 0 shows that a change takes effect with the next block in both
// directions. The block counter runs on across the cases, so no two blocks carry the same signal
// and a stale copy fails the sample comparison.
TEST_F(CarrierPublish, EveryBlockLandsOnTheChosenBus) {
  start();
  const struct {
    const char* name;
    // Normalized parameter value: with a step of 1/3 per bus, 2/3 is two steps up and selects
    // index 2.
    float busValue;
    int bus;
  } cases[] = {{"Bus 1", 0.0f, 0}, {"Bus 3", 2.0f / 3.0f, 2}, {"Bus 1 again", 0.0f, 0}};
  AudioBuffers inputs(2, kBlock);
  AudioBuffers outputs(2, kBlock);
  int block = 0;
  std::uint64_t lastTimestamp = 0;
  for (const auto& c : cases) {
    host.setParameter(kBusParam, c.busValue);
    for (int b = 0; b < 3; ++b, ++block) {
      fillSignal(inputs, block);
      ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kBlock, c.bus))
          << c.name << " block " << b;
      EXPECT_EQ(slot->frameCount, kBlock) << c.name;
      EXPECT_TRUE(samplesEqual(slot->left, inputs.channel(0), kBlock)) << c.name << " left";
      EXPECT_TRUE(samplesEqual(slot->right, inputs.channel(1), kBlock)) << c.name << " right";
      EXPECT_EQ(slot->peak, peakOf(inputs, kBlock)) << c.name << " block " << b;
      // Strictly greater, and lastTimestamp starts at 0, so a slot whose time stamp was never
      // filled in fails on the first block.
      EXPECT_GT(slot->timestampNs, lastTimestamp) << c.name << " block " << b;
      EXPECT_GE(zqlcar::linkBlockAgeNs(*slot), 0) << "not a CLOCK_MONOTONIC time stamp";
      lastTimestamp = slot->timestampNs;
    }
  }
}

// The "no time info" case leaves the host's playing flag set and its position at 5000, so the
// zeros expected in the slot can only come from the host giving no answer.
TEST_F(CarrierPublish, TransportFollowsTheHost) {
  start();
  const struct {
    const char* name;
    bool answers;
    bool playing;
    double position;
  } cases[] = {
      {"playing", true, true, 96000.0},
      {"stopped", true, false, 1234.0},
      {"no time info", false, true, 5000.0},
  };
  AudioBuffers inputs(2, kBlock);
  AudioBuffers outputs(2, kBlock);
  fillSignal(inputs, 0);
  for (const auto& c : cases) {
    host.settings().answerTimeInfo = c.answers;
    auto& time = host.timeInfo();
    // Changes only the playing bit and keeps the other flags the host has set.
    time.flags = c.playing ? time.flags | vst::kVstTransportPlaying
                           : time.flags & ~vst::kVstTransportPlaying;
    time.samplePos = c.position;
    for (int b = 0; b < 2; ++b) {
      ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kBlock, 0)) << c.name;
      EXPECT_EQ(slot->hasTimeInfo, c.answers ? 1u : 0u) << c.name;
      EXPECT_EQ(slot->playing, c.answers && c.playing ? 1u : 0u) << c.name;
      // The position is expected to move on by one block per call, even in the stopped case: 1234,
      // then 1490.
      const double position = c.answers ? c.position + b * kBlock : 0.0;
      EXPECT_EQ(slot->samplePosition, position) << c.name << " block " << b;
    }
  }
}

TEST_F(CarrierPublish, LongBlockPublishesItsFirst2048Frames) {
  constexpr int kFrames = 3000;
  constexpr int kPublished = 2048;
  start(kFrames);
  AudioBuffers inputs(2, kFrames);
  AudioBuffers outputs(2, kFrames);
  fillSignal(inputs, 0);
  // The signal stays within 0.5, so a peak scan that ran past frame 2047 would report 0.99 and
  // differ from the value expected below.
  inputs.channel(1)[2500] = 0.99f;  // beyond the slot: must not count toward the peak
  ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kFrames, 0));
  EXPECT_EQ(slot->frameCount, kPublished);
  EXPECT_TRUE(samplesEqual(slot->left, inputs.channel(0), kPublished));
  EXPECT_TRUE(samplesEqual(slot->right, inputs.channel(1), kPublished));
  EXPECT_EQ(slot->peak, peakOf(inputs, kPublished));
  // Both stages are off at 0 dB, so the output must equal the input over all 3000 frames,
  // including the 952 that are not published.
  EXPECT_TRUE(samplesEqual(outputs.channel(1).data(), inputs.channel(1), kFrames))
      << "the whole block goes to the track output";
}

TEST_F(CarrierPublish, NanDoesNotOutliveItsBlock) {
  start();
  // A stage has to be on here. With both off the carrier is the input itself, and the second block
  // would be finite whatever a stage had kept from the first.
  host.setParameter(kBrightenParam, 0.5f);
  AudioBuffers inputs(2, kBlock);
  AudioBuffers outputs(2, kBlock);
  fillSignal(inputs, 0);
  inputs.channel(0)[10] = std::numeric_limits<float>::quiet_NaN();
  inputs.channel(1)[20] = std::numeric_limits<float>::quiet_NaN();
  // Only the publishing of this block is checked; its samples may hold NaN.
  ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kBlock, 0)) << "block with NaN";

  fillSignal(inputs, 1);
  ASSERT_TRUE(processAndRead(inputs.data(), outputs.data(), kBlock, 0)) << "clean block";
  ASSERT_EQ(slot->frameCount, kBlock);
  for (int i = 0; i < kBlock; ++i) {
    ASSERT_TRUE(std::isfinite(slot->left[i]) && std::isfinite(slot->right[i])) << "frame " << i;
  }
  EXPECT_TRUE(std::isfinite(slot->peak));
}

}  // namespace
}  // namespace zqltest::blackbox
