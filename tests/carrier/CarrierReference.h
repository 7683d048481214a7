// The conditioning arithmetic written out step by step, independently of
// the plug-in's code, for comparison.
#pragma once

#include <cmath>
#include <vector>

namespace carriertest {

// Computes the expected carrier frame by frame: smoothed gain, a boost of the highs, soft
// clipping, then tiny values set to zero. Gain and filter memories carry over between calls, so
// one Reference must receive a stream's blocks in order.
inline float referenceSoftClip(float x) {
  if (x > 3.5f) return 1.0f;
  if (x < -3.5f) return -1.0f;
  return x * (x * x + 27.0f) / (9.0f * x * x + 27.0f);
}

// The gain starts at its target, so there is no initial ramp. At 44100 Hz, coef is 1 - exp(-900 *
// 6.2831855 / 44100), about 0.12.
struct Reference {
  explicit Reference(float gainDb, float rate = 44100.0f)
      : gain(std::pow(10.0f, 0.05f * gainDb)),
        coef(1.0f - std::exp(std::fmin(0.45f * rate, 900.0f) * (-6.2831855f) / rate)) {}

  // Conditions one block; returns the carrier of both channels.
  void block(const std::vector<float>& l, const std::vector<float>& r, float gainDb, float tilt,
             float drive, std::vector<float>& outL, std::vector<float>& outR) {
    const float db = std::fmin(std::fmax(gainDb, -12.0f), 18.0f);
    const float target = std::pow(10.0f, 0.05f * db);
    const float t = 0.01f * tilt;
    const float j = t < 0.0f ? 0.0f : std::fmin(t, 1.0f) * 2.2f;
    const float h = std::fmin(std::fmax(0.01f * drive, 0.0f), 1.0f);
    const float k = 1.0f + 5.0f * h;
    // Scales the clipper so that an input of 1 comes out as 1 at any drive.
    const float norm = 1.0f / referenceSoftClip(k);
    outL.resize(l.size());
    outR.resize(l.size());
    for (size_t i = 0; i < l.size(); ++i) {
      gain = gain + (target - gain) * 0.004f;
      float a = l[i] * gain;
      float b = r[i] * gain;
      // Tilt 25 gives j = 0.55. While this stage is skipped, the filter memories keep their last
      // values.
      if (j > 0.01f) {
        stateL = stateL + (a - stateL) * coef;
        stateR = stateR + (b - stateR) * coef;
        a = a + (a - stateL) * j;
        b = b + (b - stateR) * j;
      }
      if (h > 0.01f) {
        a = norm * referenceSoftClip(k * a);
        b = norm * referenceSoftClip(k * b);
      }
      outL[i] = std::fabs(a) < 1e-24f ? 0.0f : a;
      outR[i] = std::fabs(b) < 1e-24f ? 0.0f : b;
    }
  }

  float gain;
  float coef;
  float stateL = 0.0f;
  float stateR = 0.0f;
};

// A test signal with some highs in it.
inline std::vector<float> testSignal(size_t frames, float amplitude, float phase) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) {
    const float x = static_cast<float>(i);
    // The weights add up to 1, so no sample exceeds the amplitude.
    s[i] = amplitude * (0.7f * std::sin(0.01f * x + phase) + 0.3f * std::sin(1.3f * x));
  }
  return s;
}

}  // namespace carriertest
