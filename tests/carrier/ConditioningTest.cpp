/*
 * Runs short signals through the carrier and checks the slot published on the link bus, the track
 * output, and the meter and LED values. A typical test sets parameters on the fixture's Carrier,
 * calls process or run, then reads the slot through newest and the track from outL and outR. The
 * slot is read before the next block, since newest follows the latest publish. One test compares
 * whole blocks with a Reference; others pin single rules with numbers worked out here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/carrier/CarrierFixture.h"
#include "tests/carrier/CarrierReference.h"
#include "tests/support/CarrierInternals.h"

namespace {

using carriertest::Carrier;
using carriertest::newest;
using carriertest::Reference;
using carriertest::referenceSoftClip;
using carriertest::testSignal;
using namespace zqlcar;

// The tolerance is absolute near 0 and grows with the sample: 1e-6 for a wanted 0, 2e-6 for a
// wanted 1. The length is checked first, so the loop stays within what was published. A failed
// ASSERT leaves only this helper; the calling test goes on.
void expectCarrier(const LinkSlot& slot, const std::vector<float>& l, const std::vector<float>& r,
                   const char* what) {
  ASSERT_EQ(slot.frameCount, static_cast<std::int32_t>(l.size())) << what;
  for (size_t i = 0; i < l.size(); ++i) {
    ASSERT_NEAR(slot.left[i], l[i], 1e-6f * (1.0f + std::fabs(l[i]))) << what << " left " << i;
    ASSERT_NEAR(slot.right[i], r[i], 1e-6f * (1.0f + std::fabs(r[i]))) << what << " right " << i;
  }
}

struct Setting {
  const char* name;
  float gainDb;
  float tilt;
  float drive;
};

// Several blocks per setting, so that filter memory and smoothing carry over.
TEST(Conditioning, CarrierFollowsTheArithmeticForEverySetting) {
  const Setting settings[] = {
      {"defaults", 0.0f, 25.0f, 0.0f},          {"neutral", 0.0f, 0.0f, 0.0f},
      {"full", 18.0f, 100.0f, 100.0f},          {"tilt below threshold", 3.0f, 0.4f, 0.5f},
      {"tilt just on", -6.0f, 0.5f, 0.0f},      {"drive just on", 0.0f, 0.0f, 2.0f},
      {"quiet and warm", -12.0f, 75.0f, 45.0f},
  };
  for (const Setting& s : settings) {
    Carrier c;
    c.set(kGainParam, s.gainDb);
    c.set(kTiltParam, s.tilt);
    c.set(kDriveParam, s.drive);
    Reference ref(s.gainDb);
    for (int b = 0; b < 3; ++b) {
      const auto l = testSignal(256, 0.8f, 0.1f * b);
      const auto r = testSignal(256, 0.6f, 1.0f + b);
      c.process(l, r);
      std::vector<float> wantL, wantR;
      ref.block(l, r, s.gainDb, s.tilt, s.drive, wantL, wantR);
      expectCarrier(newest(0), wantL, wantR, s.name);
      EXPECT_EQ(c.outL, l) << s.name;  // the track output is the unprocessed input
      EXPECT_EQ(c.outR, r) << s.name;
    }
  }
}

TEST(Conditioning, StagesSwitchAtTheirThresholds) {
  const auto l = testSignal(128, 0.9f, 0.0f);
  const auto r = testSignal(128, 0.5f, 2.0f);
  {
    Carrier c;
    c.set(kTiltParam, 0.4f);
    c.set(kDriveParam, 0.5f);
    c.process(l, r);
    // Exact equality, not a tolerance: at these settings both stages have to be skipped, since
    // even a faint filter or clip would alter some bits.
    for (size_t i = 0; i < l.size(); ++i) ASSERT_EQ(newest(0).left[i], l[i]) << i;
  }
  {
    Carrier c;
    c.set(kTiltParam, 0.0f);
    c.set(kDriveParam, 100.0f);
    const std::vector<float> x = {0.7f, -0.6f, 0.55f, 0.5f, -0.3f, 1.0f, -1.0f, 0.0f};
    c.process(x, x);
    const LinkSlot& slot = newest(0);
    EXPECT_EQ(slot.left[0], 1.0f);
    EXPECT_EQ(slot.left[1], -1.0f);
    EXPECT_GT(slot.left[2], 1.0f);  // the rational part overshoots below the 3.5 knee
    EXPECT_LE(slot.left[2], referenceSoftClip(3.5f));
    EXPECT_EQ(slot.left[5], 1.0f);
    EXPECT_EQ(slot.left[6], -1.0f);
    EXPECT_EQ(slot.left[7], 0.0f);
  }
}

// The curve x * (x * x + 27) / (9 * x * x + 27) already reaches 1 at 3 (108 / 108) and climbs to
// 137.375 / 137.25, about 1.0009, at 3.5. Only beyond that is the result held at 1, so it steps
// down slightly there.
TEST(Conditioning, SoftClipKneeIsAtThreeAndAHalf) {
  const struct {
    float x;
    float y;
  } cases[] = {{0.0f, 0.0f}, {3.0f, 1.0f}, {-3.0f, -1.0f}, {3.6f, 1.0f}, {-10.0f, -1.0f}};
  for (const auto& c : cases) EXPECT_EQ(softClip(c.x), c.y) << c.x;
  EXPECT_EQ(softClip(3.5f), 3.5f * (3.5f * 3.5f + 27.0f) / (9.0f * 3.5f * 3.5f + 27.0f));
  EXPECT_GT(softClip(3.5f), 1.0f);
  EXPECT_EQ(softClip(3.5001f), 1.0f);
}

TEST(Conditioning, GainStartsAtItsTargetAndThenSmooths) {
  Carrier c;
  c.set(kTiltParam, 0.0f);
  c.set(kGainParam, 6.0f);
  const std::vector<float> ones(64, 1.0f);
  c.process(ones, ones);
  const float start = std::pow(10.0f, 0.3f);
  // 6 dB is 10^(6/20), about 1.9953. First and last frame both have it, so a fresh carrier must
  // not ramp up from 1.
  EXPECT_NEAR(newest(0).left[0], start, 1e-6f);
  EXPECT_NEAR(newest(0).left[63], start, 1e-6f);

  c.set(kGainParam, 0.0f);
  c.process(ones, ones);
  float g = start;
  for (int i = 0; i < 64; ++i) {
    // Each frame closes 0.4 % of the remaining distance, and the step comes before the frame is
    // written: frame 0 is already 1.9953 - 0.9953 * 0.004, about 1.9913.
    g = g + (1.0f - g) * 0.004f;
    ASSERT_NEAR(newest(0).left[i], g, 1e-6f) << i;
  }
  // About 250 frames to close 63 % of the distance.
  c.process(std::vector<float>(186, 1.0f), std::vector<float>(186, 1.0f));
  // 64 + 186 frames make 250, and 1 - 0.996^250 is about 0.633, against 0.632 for 1 - 1/e.
  const float closed = (start - newest(0).left[185]) / (start - 1.0f);
  EXPECT_NEAR(closed, 1.0f - std::exp(-1.0f), 0.01f);
}

TEST(Conditioning, TinyValuesAreFlushedWithinTheBufferOnly) {
  Carrier c;
  c.setBlockSize(128);
  // 1e-25 is still a normal float, far above the denormal range below about 1e-38, so the flush
  // needs a higher limit than that range.
  std::vector<float> tiny(2048, 1e-25f);
  c.process(tiny, tiny);
  const LinkSlot& slot = newest(0);
  EXPECT_EQ(slot.frameCount, 1088);
  for (int i = 0; i < 1088; ++i) {
    ASSERT_EQ(slot.left[i], 0.0f) << i;
    ASSERT_EQ(c.outL[i], 0.0f) << i;
  }
  for (int i = 1088; i < 2048; ++i) ASSERT_EQ(c.outL[i], 1e-25f) << i;
}

TEST(Conditioning, LongBlocksPublishAtMost2048Frames) {
  // The published length is the least of three: the frames given, the carrier buffer (1088 for a
  // block size of 128) and the 2048 frames of a slot.
  const struct {
    int blockSize;
    int frames;
    int published;
  } cases[] = {{128, 2048, 1088}, {3000, 3000, 2048}, {4096, 4096, 2048}, {128, 1, 1}};
  for (const auto& k : cases) {
    Carrier c;
    c.setBlockSize(k.blockSize);
    c.set(kTiltParam, 0.0f);
    auto l = testSignal(static_cast<size_t>(k.frames), 0.5f, 0.0f);
    if (k.frames > 2100) l[2100] = 0.99f;  // beyond the slot: not in the peak
    c.process(l, l);
    const LinkSlot& slot = newest(0);
    EXPECT_EQ(slot.frameCount, k.published) << k.frames;
    float peak = 0.0f;
    for (int i = 0; i < k.published; ++i) peak = std::fmax(peak, std::fabs(slot.left[i]));
    EXPECT_EQ(slot.peak, peak) << k.frames;
    EXPECT_EQ(c.outL, l) << k.frames;
  }
}

TEST(Conditioning, MuteSilencesTheTrackButStillPublishes) {
  Carrier c;
  c.setBlockSize(128);
  c.set(kMonitorParam, 1.0f);
  c.set(kBusParam, 2.0f);
  c.set(kTiltParam, 0.0f);
  const auto l = testSignal(2048, 0.5f, 0.0f);
  // Compared as a difference, so that earlier publishes on this bus do not matter.
  const std::uint32_t before = carriertest::bus(2).writeCount;
  c.process(l, l);
  EXPECT_EQ(c.outL, std::vector<float>(2048, 0.0f));
  EXPECT_EQ(c.outR, std::vector<float>(2048, 0.0f));
  EXPECT_EQ(carriertest::bus(2).writeCount, before + 1);
  EXPECT_EQ(newest(2).left[100], l[100]);
  EXPECT_EQ(c.plugin().ledState.load(), kLedMute);
}

TEST(Conditioning, MeterHoldsAndFallsStepByStep) {
  Carrier c;
  c.set(kTiltParam, 0.0f);
  EXPECT_EQ(c.plugin().ledState.load(), kLedIdle);
  c.process(std::vector<float>(64, 0.5f), std::vector<float>(64, -0.5f));
  EXPECT_EQ(newest(0).peak, 0.5f);
  std::vector<int> steps = {c.plugin().meterLevel.load()};
  for (int b = 1; b < 8; ++b) {
    c.process(std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f));
    steps.push_back(c.plugin().meterLevel.load());
  }
  // One loud block gives level 6. Of the seven silent blocks after it, the first, third, fifth and
  // seventh each lower the level by one, instead of dropping it straight to 0.
  EXPECT_EQ(steps, (std::vector<int>{6, 5, 5, 4, 4, 3, 3, 2}));
  EXPECT_EQ(c.plugin().ledState.load(), kLedThru);
  // A reset clears the meter at once.
  c.plugin().reset();
  EXPECT_EQ(c.plugin().meterLevel.load(), 0);
}

TEST(Conditioning, NonFiniteInputPoisonsOnlyItsOwnBlock) {
  const float bad[] = {NAN, INFINITY, -INFINITY};
  for (float value : bad) {
    Carrier c;
    c.set(kTiltParam, 50.0f);
    auto l = testSignal(64, 0.5f, 0.0f);
    l[10] = value;
    c.process(l, l);
    // A non-finite value left in the low-pass memory would spoil the frames after it, so a clean
    // second block shows that the memory has recovered.
    const auto clean = testSignal(64, 0.5f, 1.0f);
    c.process(clean, clean);
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(newest(0).left[i])) << value << " " << i;
  }
}

TEST(Conditioning, SampleRateFallbackAndBufferLength) {
  // A rate has to be above 8000 to be used: 8000 itself, 0, a negative rate and NaN all become
  // 44100.
  const struct {
    float rate;
    float dspRate;
  } cases[] = {{8000.0f, 44100.0f},   {8001.0f, 8001.0f}, {0.0f, 44100.0f},
               {-48000.0f, 44100.0f}, {NAN, 44100.0f},    {96000.0f, 96000.0f}};
  for (const auto& k : cases) {
    Carrier c;
    c.setSampleRate(k.rate);
    c.process(std::vector<float>(16, 0.1f), std::vector<float>(16, 0.1f));
    EXPECT_EQ(CarrierInternals(c.plugin()).dspSampleRate, k.dspRate) << k.rate;
    // The coefficient must follow the rate in use, not the one asked for: at 44100 it is 1 -
    // exp(-0.1282), about 0.120.
    EXPECT_EQ(CarrierInternals(c.plugin()).lowpassCoefL,
              1.0f - std::exp(900.0f * -6.2831855f / k.dspRate))
        << k.rate;
    EXPECT_EQ(CarrierInternals(c.plugin()).carrierL.size(), 1088u) << k.rate;
  }
}

TEST(Conditioning, MissingChannelsAndNoLink) {
  Carrier c;
  c.set(kTiltParam, 0.0f);
  std::vector<float> left(32, 0.25f);
  std::vector<float> out(32, 9.0f);
  float* in[2] = {left.data(), nullptr};
  float* outs[2] = {out.data(), nullptr};
  c.run(in, outs, 32);
  EXPECT_EQ(newest(0).right[5], 0.25f);  // the left input feeds both sides
  EXPECT_EQ(out, left);
  // Null arrays count as silence and still publish; otherwise the slot would keep the 0.25 of the
  // run before.
  c.run(nullptr, nullptr, 32);
  EXPECT_EQ(newest(0).left[5], 0.0f);

  CarrierInternals(c.plugin()).link = nullptr;
  const std::uint32_t before = carriertest::bus(0).writeCount;
  c.process(std::vector<float>(32, 0.9f), std::vector<float>(32, 0.9f));
  EXPECT_EQ(carriertest::bus(0).writeCount, before);
  EXPECT_EQ(c.plugin().ledState.load(), kLedThru);
}

}  // namespace
