#include "bench/Baselines.h"

#include <cmath>
#include <cstring>

#include "bench/PluginRig.h"

namespace zqlbench {
namespace {

constexpr int kPeakLanes = 8;
constexpr float kCoefficient48k = 0.11109f;  // 900 Hz at 48 kHz

// Largest magnitude; independent lanes so that the compiler can use vectors.
float peakOf(const float* x, int n) {
  float lanes[kPeakLanes] = {};
  int i = 0;
  for (; i + kPeakLanes <= n; i += kPeakLanes) {
    for (int j = 0; j < kPeakLanes; ++j) {
      const float m = std::fabs(x[i + j]);
      lanes[j] = m > lanes[j] ? m : lanes[j];
    }
  }
  float peak = 0.0f;
  for (float lane : lanes) peak = lane > peak ? lane : peak;
  for (; i < n; ++i) peak = std::fabs(x[i]) > peak ? std::fabs(x[i]) : peak;
  return peak;
}

float stereoPeak(const float* left, const float* right, int n) {
  const float l = peakOf(left, n);
  const float r = peakOf(right, n);
  return l > r ? l : r;
}

}  // namespace

Baselines::Baselines(int frames)
    : frames_(frames),
      inL_(frames),
      inR_(frames),
      outL_(frames),
      outR_(frames),
      slot_(std::make_unique<zqlcar::LinkSlot>()),
      coef_(kCoefficient48k) {
  fillTestSignal(inL_.data(), inR_.data(), frames);
}

float Baselines::copyStorePeak() {
  const std::size_t bytes = static_cast<std::size_t>(frames_) * sizeof(float);
  std::memcpy(outL_.data(), inL_.data(), bytes);
  std::memcpy(outR_.data(), inR_.data(), bytes);
  std::memcpy(slot_->left, inL_.data(), bytes);
  std::memcpy(slot_->right, inR_.data(), bytes);
  return stereoPeak(slot_->left, slot_->right, frames_);
}

float Baselines::copyLowpassStorePeak() {
  const std::size_t bytes = static_cast<std::size_t>(frames_) * sizeof(float);
  std::memcpy(outL_.data(), inL_.data(), bytes);
  std::memcpy(outR_.data(), inR_.data(), bytes);
  float sL = stateL_;
  float sR = stateR_;
  for (int i = 0; i < frames_; ++i) {
    sL = sL + (inL_[i] - sL) * coef_;
    sR = sR + (inR_[i] - sR) * coef_;
    slot_->left[i] = sL;
    slot_->right[i] = sR;
  }
  stateL_ = sL;
  stateR_ = sR;
  return stereoPeak(slot_->left, slot_->right, frames_);
}

}  // namespace zqlbench
