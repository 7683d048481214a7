// Finite input near the float limit overflows the conditioning's arithmetic
// (gain, brightening, the low-pass): every published sample must still be
// finite, and everything whose conditioning stays finite keeps its bits: the
// blocks before and after, and the frames before the overflow.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/carrier/CarrierFixture.h"
#include "tests/carrier/CarrierReference.h"

namespace {

using carriertest::Carrier;
using namespace zqlcar;

// FNV-1a over the bits of the samples.
struct Fingerprint {
  std::uint64_t value = 1469598103934665603ull;
  void add(const float* x, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      const auto bits = std::bit_cast<std::uint32_t>(x[i]);
      for (int shift = 0; shift < 32; shift += 8) {
        value ^= (bits >> shift) & 0xffu;
        value *= 1099511628211ull;
      }
    }
  }
};

// The overflowing block's huge frames. The low-pass has decayed again by the
// block's end, so that the next block's conditioning stays finite.
constexpr std::size_t kHugeFrom = 150;
constexpr std::size_t kHugeTo = 200;

// A block of the test signal; in [kHugeFrom, kHugeTo) (when huge is not 0)
// huge values instead, steady or with every third one of the other sign.
std::vector<float> block(std::size_t frames, float phase, float huge, bool steady) {
  std::vector<float> x = carriertest::testSignal(frames, 0.8f, phase);
  if (huge == 0.0f) return x;
  for (std::size_t i = kHugeFrom; i < kHugeTo; ++i) x[i] = steady || i % 3 != 0 ? huge : -huge;
  return x;
}

// How the host hands over its buffers: the second pass must find the input
// where the track output has taken its place.
enum class Wiring { Separate, InPlace, Crossed, MutedInPlace };

struct Case {
  const char* name;
  float huge;
  bool steady;
  float gainDb;  // from the start; with moving, from the overflowing block on
  bool moving;
  float tilt, drive;
  Wiring wiring;
  std::uint64_t expected;  // of the samples whose conditioning stays finite
};

void runCase(const Case& c) {
  SCOPED_TRACE(c.name);
  Carrier carrier;
  carrier.set(kBusParam, 1.0f);
  carrier.set(kGainParam, c.moving ? 0.0f : c.gainDb);
  carrier.set(kTiltParam, c.tilt);
  carrier.set(kDriveParam, c.drive);
  const bool muted = c.wiring == Wiring::MutedInPlace;
  carrier.set(kMonitorParam, muted ? 1.0f : 0.0f);
  Fingerprint print;
  const struct {
    std::size_t frames;
    float huge;
  } blocks[] = {{256, 0.0f}, {300, c.huge}, {256, 0.0f}, {61, 0.0f}};
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(testing::Message() << "block " << b);
    const std::size_t frames = blocks[b].frames;
    std::vector<float> left = block(frames, 0.3f * b, blocks[b].huge, c.steady);
    std::vector<float> right = block(frames, 1.0f + b, -blocks[b].huge, c.steady);
    const std::vector<float> inL = left, inR = right;
    if (c.moving && b == 1) carrier.set(kGainParam, c.gainDb);
    float* in[2] = {left.data(), right.data()};
    float* crossed[2] = {right.data(), left.data()};
    if (c.wiring == Wiring::Separate) {
      carrier.process(left, right);
      left = carrier.outL;
      right = carrier.outR;
    } else if (c.wiring == Wiring::Crossed) {
      carrier.run(in, crossed, static_cast<std::int32_t>(frames));
      std::swap(left, right);
    } else {
      carrier.run(in, in, static_cast<std::int32_t>(frames));
    }
    // The track output is the input, huge or not, or silence.
    EXPECT_EQ(left, muted ? std::vector<float>(frames, 0.0f) : inL);
    EXPECT_EQ(right, muted ? std::vector<float>(frames, 0.0f) : inR);

    const LinkSlot& slot = carriertest::newest(1);
    ASSERT_EQ(slot.frameCount, static_cast<std::int32_t>(frames));
    float peak = 0.0f;
    for (std::int32_t i = 0; i < slot.frameCount; ++i) {
      ASSERT_TRUE(std::isfinite(slot.left[i]) && std::isfinite(slot.right[i]))
          << "frame " << i << ": " << slot.left[i] << ", " << slot.right[i];
      peak = std::fmax(peak, std::fmax(std::fabs(slot.left[i]), std::fabs(slot.right[i])));
    }
    EXPECT_EQ(slot.peak, peak);
    const std::int32_t unchanged =
        blocks[b].huge != 0.0f ? static_cast<std::int32_t>(kHugeFrom) : slot.frameCount;
    print.add(slot.left, unchanged);
    print.add(slot.right, unchanged);
  }
  EXPECT_EQ(print.value, c.expected);
}

TEST(Overflow, CarrierStaysFiniteAndTheRestKeepsItsBits) {
  const Case cases[] = {
      {"FLT_MAX, full", FLT_MAX, false, 18.0f, false, 100.0f, 100.0f, Wiring::Separate,
       18380465865033129289ull},
      {"FLT_MAX, full, in place", FLT_MAX, false, 18.0f, false, 100.0f, 100.0f, Wiring::InPlace,
       18380465865033129289ull},
      {"-FLT_MAX, full, moving gain", -FLT_MAX, false, 18.0f, true, 100.0f, 100.0f,
       Wiring::Separate, 3478934251317189867ull},
      {"1e38, full, in place", 1e38f, false, 18.0f, false, 100.0f, 100.0f, Wiring::InPlace,
       18380465865033129289ull},
      {"1e38, full, moving gain, in place", 1e38f, false, 18.0f, true, 100.0f, 100.0f,
       Wiring::InPlace, 3478934251317189867ull},
      {"1e38, full, crossed", 1e38f, false, 18.0f, false, 100.0f, 100.0f, Wiring::Crossed,
       18380465865033129289ull},
      {"1e38, brighten only, muted, in place", 1e38f, false, 18.0f, false, 100.0f, 0.0f,
       Wiring::MutedInPlace, 15366993988889836942ull},
      {"1e38, brighten only", 1e38f, false, 18.0f, false, 100.0f, 0.0f, Wiring::Separate,
       15366993988889836942ull},
      {"1e38, brighten only, moving gain, in place", 1e38f, false, 18.0f, true, 100.0f, 0.0f,
       Wiring::InPlace, 7124655149460602720ull},
      {"FLT_MAX, harmonics only, in place", FLT_MAX, false, 18.0f, false, 0.0f, 100.0f,
       Wiring::InPlace, 4240367728989984992ull},
      {"FLT_MAX, gain only", FLT_MAX, false, 18.0f, false, 0.0f, 0.0f, Wiring::Separate,
       8288928299117421715ull},
      {"1e38, gain only, moving gain, in place", 1e38f, false, 18.0f, true, 0.0f, 0.0f,
       Wiring::InPlace, 4634203489350918702ull},
      {"FLT_MAX at -6 dB, brighten and harmonics", FLT_MAX, false, -6.0f, false, 100.0f, 100.0f,
       Wiring::Separate, 3179392459666155351ull},
      // Only the brightening overflows: the low-pass stays finite.
      {"steady FLT_MAX at 0 dB, brighten only, in place", FLT_MAX, true, 0.0f, false, 100.0f, 0.0f,
       Wiring::InPlace, 4384312269522057346ull},
      {"steady -FLT_MAX at 0 dB, brighten only", -FLT_MAX, true, 0.0f, false, 100.0f, 0.0f,
       Wiring::Separate, 16758689000085116290ull},
      {"steady FLT_MAX at 0 dB, brighten only, crossed", FLT_MAX, true, 0.0f, false, 100.0f, 0.0f,
       Wiring::Crossed, 4384312269522057346ull},
      {"steady FLT_MAX at 0 dB, brighten only, muted, in place", FLT_MAX, true, 0.0f, false, 100.0f,
       0.0f, Wiring::MutedInPlace, 4384312269522057346ull},
  };
  for (const Case& c : cases) runCase(c);
}

}  // namespace
