// Stereo buffers with a known signal, and a bit-for-bit comparison of samples.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace zqltest {

// Distinct per channel and block.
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
  float* channels[2] = {nullptr, nullptr};
  float** data() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  std::vector<float> left;
  std::vector<float> right;
};

// Puts samples no host should send into the signal.
inline void spoil(Stereo& in) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float bad[] = {kNaN, kInf, -kInf, 1e-30f, -0.0f, 1e30f, 1e-45f};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    in.left[3 + 7 * i] = bad[i];
    in.right[5 + 11 * i] = bad[std::size(bad) - 1 - i];
  }
}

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

// A block's track output: the input it was given, bit for bit (Thru), or
// zeros (Mute).
inline testing::AssertionResult isTrackOutput(const Stereo& out, const Stereo& given, bool muted) {
  const int frames = static_cast<int>(given.left.size());
  const std::vector<float> zeros(given.left.size(), 0.0f);
  if (auto left = sameBits(out.left.data(), muted ? zeros.data() : given.left.data(), frames);
      !left) {
    return left << " (left)";
  }
  if (auto right = sameBits(out.right.data(), muted ? zeros.data() : given.right.data(), frames);
      !right) {
    return right << " (right)";
  }
  return testing::AssertionSuccess();
}

}  // namespace zqltest
