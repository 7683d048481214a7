// The chunked audio path against the same arithmetic written one frame at a
// time: carrier, track output, slot, meter and filter memory must match bit
// for bit over random settings, block lengths, buffer wirings and inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "framework/FlushToZero.h"
#include "tests/carrier/CarrierFixture.h"
#include "tests/support/CarrierInternals.h"

namespace {

using carriertest::Carrier;
using namespace zqlcar;

float flushed(float x) { return std::fabs(x) < 1e-24f ? 0.0f : x; }

float clipped(float x) {
  if (x > 3.5f) return 1.0f;
  if (x < -3.5f) return -1.0f;
  const float x2 = x * x;
  return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

// One block as the plug-in's parameters and buffers define it.
struct BlockIn {
  const float* inL;  // null: no input
  const float* inR;  // null: the left input
  bool hasOutL;
  bool hasOutR;
  std::int32_t frames;
  std::int32_t length;  // carrier buffer length
};

struct BlockOut {
  std::vector<float> carrierL, carrierR, outL, outR;
  float peak = 0.0f;
  std::int32_t meter = 0;
};

// The conditioning, one frame after the other, in the plainest form.
struct FrameByFrame {
  void prepare(float gainDb) {
    gain = std::pow(10.0f, 0.05f * gainDb);
    stateL = 0.0f;
    stateR = 0.0f;
  }

  BlockOut block(const BlockIn& b, CarrierSendPlugin& plugin) {
    const CarrierInternals p(plugin);
    const zql::ScopedFlushToZero flushToZero;  // as the block runner runs process
    const bool muted = std::lround(plugin.getParameterPlain(kMonitorParam)) == 1;
    const float db = std::fmin(std::fmax(plugin.getParameterPlain(kGainParam), -12.0f), 18.0f);
    const float target = std::pow(10.0f, 0.05f * db);
    const float t = 0.01f * plugin.getParameterPlain(kTiltParam);
    const float j = t < 0.0f ? 0.0f : std::fmin(t, 1.0f) * 2.2f;
    const float h = std::fmin(std::fmax(0.01f * plugin.getParameterPlain(kDriveParam), 0.0f), 1.0f);
    const float k = 1.0f + 5.0f * h;
    const float norm = 1.0f / clipped(k);
    const std::int32_t n = std::min(b.frames, b.length);

    BlockOut out;
    out.carrierL.resize(static_cast<size_t>(n));
    out.carrierR.resize(static_cast<size_t>(n));
    out.outL.resize(static_cast<size_t>(b.frames));
    out.outR.resize(static_cast<size_t>(b.frames));
    for (std::int32_t i = 0; i < b.frames; ++i) {
      const float l = b.inL != nullptr ? b.inL[i] : 0.0f;
      const float r = b.inR != nullptr ? b.inR[i] : l;
      const bool conditioned = i < n;
      if (conditioned) {
        gain = gain + (target - gain) * 0.004f;
        float a = l * gain;
        float c = r * gain;
        if (j > 0.01f) {
          stateL = stateL + (a - stateL) * p.lowpassCoefL;
          stateR = stateR + (c - stateR) * p.lowpassCoefR;
          a = a + (a - stateL) * j;
          c = c + (c - stateR) * j;
        }
        if (h > 0.01f) {
          a = norm * clipped(k * a);
          c = norm * clipped(k * c);
        }
        out.carrierL[i] = flushed(a);
        out.carrierR[i] = flushed(c);
      }
      out.outL[i] = muted ? 0.0f : (conditioned ? flushed(l) : l);
      out.outR[i] = muted ? 0.0f : (conditioned ? flushed(r) : r);
    }
    if (!std::isfinite(stateL)) stateL = 0.0f;
    if (!std::isfinite(stateR)) stateR = 0.0f;

    for (std::int32_t i = 0; i < std::min(n, kLinkMaxFrames); ++i) {
      const float m = std::fmax(std::fabs(out.carrierL[i]), std::fabs(out.carrierR[i]));
      if (m > out.peak) out.peak = m;
    }
    peakHold = out.peak < peakHold * 0.8f ? peakHold * 0.8f : out.peak;
    const float level = std::fmin(std::fmax(peakHold * 1.4f, 0.0f), 1.0f);
    out.meter = std::min(7, static_cast<std::int32_t>(7.5f * std::sqrt(level)));
    return out;
  }

  float gain = 1.0f;
  float stateL = 0.0f;
  float stateR = 0.0f;
  float peakHold = 0.0f;
};

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Arithmetic on two different NaNs may keep either one, so NaNs match NaNs.
bool sameSample(float a, float b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

// How the host hands over its buffers.
enum class Wiring {
  Separate,
  InPlace,
  Crossed,
  NoRightInput,
  NoLeftInput,
  NoInputs,
  NoRightOutput,
  NoOutputs
};
constexpr std::size_t kWirings = 8;

const char* nameOf(Wiring w) {
  static const char* const names[] = {"separate",        "in place",      "crossed",
                                      "no right input",  "no left input", "no inputs",
                                      "no right output", "no outputs"};
  return names[static_cast<int>(w)];
}

// Random input with the values that take the special roads: tiny ones around
// the flush threshold, denormals, signed zeros, the clipper's knee, huge
// ones and non-finite ones.
class Signal {
 public:
  explicit Signal(std::uint32_t seed) : random_(seed) {}

  std::vector<float> channel(std::int32_t frames, bool withSpecials) {
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    const float amplitude = std::array{0.0f, 1e-26f, 0.01f, 0.5f, 1.0f, 4.0f}[pick(6)];
    std::vector<float> x(static_cast<size_t>(frames));
    for (float& v : x) v = amplitude * sample(random_);
    if (withSpecials) {
      static const float specials[] = {0.0f,
                                       -0.0f,
                                       1e-24f,
                                       -1e-24f,
                                       std::nextafter(1e-24f, 0.0f),
                                       1e-25f,
                                       -3e-39f,
                                       1e-44f,
                                       0.5833333f,
                                       -0.5833334f,
                                       3.5f,
                                       -3.5f,
                                       1e30f,
                                       -1e30f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       -std::numeric_limits<float>::quiet_NaN()};
      const int count = 1 + pick(4);
      for (int s = 0; s < count; ++s) {
        x[static_cast<size_t>(pick(frames))] = specials[pick(std::size(specials))];
      }
    }
    return x;
  }

  int pick(std::size_t n) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_));
  }
  float uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

 private:
  std::mt19937 random_;
};

// Lengths around the chunk size, the carrier buffer and the slot.
std::int32_t blockLength(Signal& s, std::int32_t length) {
  const std::int32_t lengths[] = {1,   2,    3,    5,    7,    8,          9,      15,
                                  16,  17,   63,   64,   65,   255,        256,    257,
                                  511, 1000, 2047, 2048, 2049, length - 1, length, length + 1};
  return std::max(1, lengths[s.pick(std::size(lengths))]);
}

// Sets a parameter and returns the plain value the plug-in now reads.
float setPlain(Carrier& c, std::int32_t index, float plain) {
  c.set(index, plain);
  return c.plugin().getParameterPlain(index);
}

void randomSettings(Carrier& c, Signal& s) {
  const float tilts[] = {0.0f, 0.4f, 0.46f, 0.5f, 1.0f, 25.0f, s.uniform(0.0f, 100.0f), 100.0f};
  const float drives[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 20.0f, s.uniform(0.0f, 100.0f), 100.0f};
  setPlain(c, kTiltParam, tilts[s.pick(std::size(tilts))]);
  setPlain(c, kDriveParam, drives[s.pick(std::size(drives))]);
  setPlain(c, kMonitorParam, s.chance(0.25) ? 1.0f : 0.0f);
  setPlain(c, kBusParam, static_cast<float>(s.pick(4)));
}

// Runs one block through the block runner and through the reference, and
// compares everything the block leaves behind.
void checkBlock(Carrier& c, FrameByFrame& ref, Wiring wiring, Signal& s, std::int32_t frames,
                const std::string& where, const std::vector<float>& fixed = {}) {
  const bool specials = s.chance(0.3);
  std::vector<float> inL = fixed.empty() ? s.channel(frames, specials) : fixed;
  std::vector<float> inR = s.chance(0.1) ? inL : s.channel(frames, specials);
  std::vector<float> outL(inL.size(), 7.0f), outR(inR.size(), -7.0f);
  const std::vector<float> originalL = inL, originalR = inR;

  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  float** inputs = in;
  float** outputs = out;
  switch (wiring) {
    case Wiring::Separate:
      break;
    case Wiring::InPlace:
      out[0] = in[0];
      out[1] = in[1];
      break;
    case Wiring::Crossed:
      out[0] = in[1];
      out[1] = in[0];
      break;
    case Wiring::NoRightInput:
      in[1] = nullptr;
      break;
    case Wiring::NoLeftInput:
      in[0] = nullptr;
      break;
    case Wiring::NoInputs:
      inputs = nullptr;
      break;
    case Wiring::NoRightOutput:
      out[1] = nullptr;
      break;
    case Wiring::NoOutputs:
      outputs = nullptr;
      break;
  }
  const auto original = [&](const float* p) -> const float* {
    if (inputs == nullptr || p == nullptr) return nullptr;
    return p == inL.data() ? originalL.data() : originalR.data();
  };
  const std::int32_t bus = std::lround(c.plugin().getParameterPlain(kBusParam));

  c.run(inputs, outputs, frames);
  // The length the block found, after a first block's prepare.
  const auto length = static_cast<std::int32_t>(CarrierInternals(c.plugin()).carrierL.size());
  const BlockIn block{original(in[0]),
                      original(in[1]),
                      outputs != nullptr && out[0] != nullptr,
                      outputs != nullptr && out[1] != nullptr,
                      frames,
                      length};
  const BlockOut want = ref.block(block, c.plugin());

  const CarrierInternals p(c.plugin());
  for (size_t i = 0; i < want.carrierL.size(); ++i) {
    ASSERT_TRUE(sameSample(p.carrierL[i], want.carrierL[i]))
        << where << " carrier left " << i << ": " << p.carrierL[i] << " vs " << want.carrierL[i];
    ASSERT_TRUE(sameSample(p.carrierR[i], want.carrierR[i]))
        << where << " carrier right " << i << ": " << p.carrierR[i] << " vs " << want.carrierR[i];
  }
  // The track output copies or silences samples: it keeps even NaN payloads.
  const auto checkOutput = [&](bool has, const float* got, const std::vector<float>& w,
                               const char* side) {
    if (!has) return;
    for (size_t i = 0; i < w.size(); ++i) {
      ASSERT_TRUE(sameBits(got[i], w[i]))
          << where << " output " << side << " " << i << ": " << got[i] << " vs " << w[i];
    }
  };
  checkOutput(block.hasOutL, outputs ? out[0] : nullptr, want.outL, "left");
  checkOutput(block.hasOutR, outputs ? out[1] : nullptr, want.outR, "right");
  EXPECT_TRUE(sameBits(p.currentGain, ref.gain)) << where;
  EXPECT_TRUE(sameBits(p.lowpassStateL, ref.stateL)) << where;
  EXPECT_TRUE(sameBits(p.lowpassStateR, ref.stateR)) << where;
  EXPECT_EQ(p.meterLevel.load(), want.meter) << where;

  const std::int32_t published = std::min<std::int32_t>(block.length, frames);
  if (published < 1) return;
  const LinkSlot& slot = carriertest::newest(bus);
  ASSERT_EQ(slot.frameCount, std::min(published, kLinkMaxFrames)) << where;
  EXPECT_TRUE(sameBits(slot.peak, want.peak)) << where << " peak " << slot.peak;
  for (std::int32_t i = 0; i < slot.frameCount; ++i) {
    ASSERT_TRUE(sameSample(slot.left[i], want.carrierL[i])) << where << " slot left " << i;
    ASSERT_TRUE(sameSample(slot.right[i], want.carrierR[i])) << where << " slot right " << i;
  }
}

// One instance through many streams: the wiring changes from block to
// block, so that buffers and memories left by one wiring meet the next.
TEST(ConditioningEquivalence, MatchesTheFrameByFrameArithmetic) {
  const std::int32_t blockSizes[] = {64, 128, 1000, 2048, 4096};
  Signal s(1234u);
  Carrier c;
  FrameByFrame ref;
  for (int stream = 0; stream < 160; ++stream) {
    // A new block size prepares again: gain at its target, memories cleared.
    c.setBlockSize(blockSizes[s.pick(std::size(blockSizes))]);
    randomSettings(c, s);
    ref.prepare(setPlain(c, kGainParam, s.chance(0.3) ? 0.0f : s.uniform(-12.0f, 18.0f)));
    std::int32_t length = std::max<std::int32_t>(c.plugin().maxBlockSize, 1024) + 64;
    for (int b = 0; b < 8; ++b) {
      // Gain changes between blocks move the gain across block boundaries.
      if (b > 0 && s.chance(0.4)) setPlain(c, kGainParam, s.uniform(-12.0f, 18.0f));
      if (b > 0 && s.chance(0.15)) randomSettings(c, s);
      const auto wiring = static_cast<Wiring>(s.pick(kWirings));
      const std::int32_t frames = blockLength(s, length);
      const std::string where = std::string(nameOf(wiring)) + ", stream " + std::to_string(stream) +
                                ", block " + std::to_string(b) + " of " + std::to_string(frames) +
                                " frames";
      checkBlock(c, ref, wiring, s, frames, where);
      if (HasFatalFailure()) return;
      length = static_cast<std::int32_t>(CarrierInternals(c.plugin()).carrierL.size());
    }
  }
}

// Samples that land exactly on the clipper's knee (drive 50 % makes the
// clipper gain 3.5, so full scale meets it) and on the flush threshold, in
// every lane of a chunk and in the tail.
TEST(ConditioningEquivalence, KneeAndThresholdAreExact) {
  Carrier c;
  FrameByFrame ref;
  Signal s(7u);
  c.setBlockSize(128);
  setPlain(c, kTiltParam, 0.0f);
  ASSERT_EQ(setPlain(c, kDriveParam, 50.0f), 50.0f);
  ref.prepare(setPlain(c, kGainParam, 0.0f));
  ASSERT_EQ(ref.gain, 1.0f);
  const float edges[] = {1.0f, -1.0f, 1e-24f, -1e-24f, 1e-24f * 3.5f};
  for (float edge : edges) {
    checkBlock(c, ref, Wiring::Separate, s, 19, "edge", std::vector<float>(19, edge));
    if (HasFatalFailure()) return;
  }
}

// The gain reaches its fixed point in the middle of a long block, and a
// small change moves it again for part of the next one.
TEST(ConditioningEquivalence, GainSettlesInsideABlock) {
  Carrier c;
  FrameByFrame ref;
  Signal s(99u);
  c.setBlockSize(4096);
  c.set(kTiltParam, 25.0f);
  ref.prepare(setPlain(c, kGainParam, 0.0f));
  checkBlock(c, ref, Wiring::Separate, s, 64, "settled from the start");
  for (float db : {0.1f, 0.0f, -0.1f}) {
    setPlain(c, kGainParam, db);
    const float before = ref.gain;
    for (int b = 0; b < 2; ++b) {
      checkBlock(c, ref, Wiring::Separate, s, 4099, "after a change to " + std::to_string(db));
      if (HasFatalFailure()) return;
    }
    const float target = std::pow(10.0f, 0.05f * c.plugin().getParameterPlain(kGainParam));
    EXPECT_NE(ref.gain, before);
    EXPECT_EQ(ref.gain + (target - ref.gain) * 0.004f, ref.gain) << "not settled at " << db;
  }
}

}  // namespace
