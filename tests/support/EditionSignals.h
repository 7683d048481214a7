// What the edition suites (each format against the VST 2.4 build) share: a
// known stereo signal, samples no host should send, bit-for-bit
// comparisons of samples and of published blocks, and the one block a call
// publishes on a bus.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "link/LinkReader.h"

namespace zqltest {

// Stereo buffers with a known signal: distinct per channel and block.
struct Stereo {
  explicit Stereo(int frames) : left(frames), right(frames) {}
  void fill(int block) {
    const int frames = static_cast<int>(left.size());
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(block * frames + i);
      left[i] = static_cast<float>(0.5 * std::sin(0.031 * t + 0.1));
      right[i] = static_cast<float>(-0.35 * std::cos(0.047 * t + 0.2));
    }
  }
  // Puts samples no host should send into the signal.
  void spoil() {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float bad[] = {kNaN, kInf, -kInf, 1e-30f, -0.0f, 1e30f, 1e-45f};
    for (std::size_t i = 0; i < std::size(bad); ++i) {
      left[3 + 7 * i] = bad[i];
      right[5 + 11 * i] = bad[std::size(bad) - 1 - i];
    }
  }
  float** data() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  float* channels[2] = {nullptr, nullptr};
  std::vector<float> left;
  std::vector<float> right;
};

// Bit for bit, so that NaNs and signed zeros compare too.
inline testing::AssertionResult sameBits(const float* actual, const float* expected, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0) {
      return testing::AssertionFailure()
             << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return testing::AssertionSuccess();
}

// A published block against the VST 2.4 build's: samples, peak and transport.
inline testing::AssertionResult sameBlock(const zqlcar::LinkSlot& actual,
                                          const zqlcar::LinkSlot& vst) {
  if (actual.frameCount != vst.frameCount) {
    return testing::AssertionFailure()
           << "frameCount " << actual.frameCount << ", VST " << vst.frameCount;
  }
  if (std::memcmp(&actual.peak, &vst.peak, sizeof(float)) != 0) {
    return testing::AssertionFailure() << "peak " << actual.peak << ", VST " << vst.peak;
  }
  if (actual.hasTimeInfo != vst.hasTimeInfo || actual.playing != vst.playing ||
      actual.samplePosition != vst.samplePosition) {
    return testing::AssertionFailure() << "transport differs";
  }
  if (auto left = sameBits(actual.left, vst.left, actual.frameCount); !left) {
    return left << " (left)";
  }
  if (auto right = sameBits(actual.right, vst.right, actual.frameCount); !right) {
    return right << " (right)";
  }
  return testing::AssertionSuccess();
}

// Runs `publish` and copies the one block it published on the bus.
template <typename Publish>
testing::AssertionResult publishedBlock(zqlcar::LinkReader& reader, int bus, zqlcar::LinkSlot& slot,
                                        Publish&& publish) {
  const std::uint32_t before = reader.writeCount(bus);
  publish();
  const std::uint32_t after = reader.writeCount(bus);
  if (after != before + 1) {
    return testing::AssertionFailure()
           << "bus index " << bus << " went from " << before << " to " << after << " blocks";
  }
  if (reader.readNewest(bus, slot) != zqlcar::LinkReadResult::Copied) {
    return testing::AssertionFailure() << "no consistent copy of the newest block";
  }
  return testing::AssertionSuccess();
}

}  // namespace zqltest
