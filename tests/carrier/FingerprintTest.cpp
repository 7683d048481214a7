// The three builds must compute the same samples. Each case runs a fixed
// stimulus through the carrier and compares a fingerprint of every published
// sample and every track output sample with one value written here, the same
// on x86_64, aarch64 and armhf: a build that differs in one bit fails.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/carrier/CarrierFixture.h"

namespace {

using carriertest::Carrier;
using namespace zqlcar;

// FNV-1a over 32-bit words; every NaN counts as one value.
struct Fingerprint {
  std::uint64_t value = 1469598103934665603ull;
  void add(float x) {
    const std::uint32_t bits = std::isnan(x) ? 0x7fc00000u : std::bit_cast<std::uint32_t>(x);
    for (int shift = 0; shift < 32; shift += 8) {
      value ^= (bits >> shift) & 0xffu;
      value *= 1099511628211ull;
    }
  }
  void add(const float* x, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) add(x[i]);
  }
};

// A reproducible stereo signal from a linear congruential generator: noise
// and a loud tone, with tiny (denormal) and out-of-range samples mixed in.
struct Stimulus {
  std::uint32_t state = 12345u;
  std::int64_t frame = 0;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
  }
  void fill(std::vector<float>& left, std::vector<float>& right, bool nonFinite) {
    for (std::size_t i = 0; i < left.size(); ++i, ++frame) {
      const float tone = 1.5f * std::sin(0.031f * static_cast<float>(frame % 4096));
      left[i] = 0.3f * next() + tone;
      right[i] = 0.3f * next() - 0.5f * tone;
      if (frame % 97 == 0) left[i] = 1e-40f;
      if (frame % 131 == 0) right[i] = -6.0f;
      if (nonFinite && frame % 1000 == 500) left[i] = std::numeric_limits<float>::infinity();
      if (nonFinite && frame % 1000 == 700) right[i] = std::numeric_limits<float>::quiet_NaN();
    }
  }
};

struct Case {
  const char* name;
  double sampleRate;
  float gainDb, tilt, drive, mode;
  bool gainSteps;  // a new gain every fourth block
  bool nonFinite;
  std::uint64_t expected;
};

std::uint64_t fingerprintOf(const Case& c) {
  Carrier carrier;
  carrier.setSampleRate(c.sampleRate);
  carrier.setBlockSize(512);
  carrier.set(kBusParam, 2.0f);
  carrier.set(kGainParam, c.gainDb);
  carrier.set(kTiltParam, c.tilt);
  carrier.set(kDriveParam, c.drive);
  carrier.set(kMonitorParam, c.mode);
  Stimulus stimulus;
  Fingerprint print;
  const std::int32_t lengths[] = {512, 64, 300, 1, 512, 37};
  for (int block = 0; block < 48; ++block) {
    if (c.gainSteps && block % 4 == 3) carrier.set(kGainParam, -12.0f + 2.5f * (block % 13));
    std::vector<float> left(static_cast<std::size_t>(lengths[block % 6]));
    std::vector<float> right(left.size());
    stimulus.fill(left, right, c.nonFinite);
    carrier.process(left, right);
    const LinkSlot& slot = carriertest::newest(2);
    print.add(slot.left, static_cast<std::int32_t>(slot.frameCount));
    print.add(slot.right, static_cast<std::int32_t>(slot.frameCount));
    print.add(slot.peak);
    print.add(carrier.outL.data(), static_cast<std::int32_t>(left.size()));
    print.add(carrier.outR.data(), static_cast<std::int32_t>(left.size()));
    print.add(static_cast<float>(carrier.plugin().meterLevel.load()));
  }
  return print.value;
}

TEST(Fingerprint, SameSamplesOnEveryArchitecture) {
  const Case cases[] = {
      {"defaults", 48000.0, 0.0f, 25.0f, 0.0f, 0.0f, false, false, 6024749656525201674ull},
      {"neutral", 48000.0, 0.0f, 0.0f, 0.0f, 0.0f, false, false, 5243254244994151067ull},
      {"full", 48000.0, 18.0f, 100.0f, 100.0f, 0.0f, false, false, 17632166952332380198ull},
      {"full, gain steps", 44100.0, 6.0f, 80.0f, 60.0f, 0.0f, true, false, 4776477856416783168ull},
      {"mute, gain steps", 96000.0, -12.0f, 40.0f, 30.0f, 1.0f, true, false,
       13074852529694225898ull},
      {"non-finite input", 48000.0, 3.0f, 50.0f, 50.0f, 0.0f, false, true, 10274792030988062771ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fingerprintOf(c), c.expected) << c.name;
  }
}

}  // namespace
