// The audio path: send gain with smoothing, brightening, harmonics, the
// track output, the publish and the meter.
#include <algorithm>
#include <cmath>

#include "carrier/CarrierSendPlugin.h"

namespace zqlcar {
namespace {

constexpr double kLowestSampleRate = 8000.0;
constexpr float kFallbackSampleRate = 44100.0f;
constexpr std::int32_t kSmallestCarrierBuffer = 1024;
constexpr std::int32_t kCarrierBufferMargin = 64;
constexpr float kCutoffRateFactor = 0.45f;
constexpr float kCutoffHz = 900.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMinGainDb = -12.0f;
constexpr float kMaxGainDb = 18.0f;
constexpr float kGainExponentPerDb = 0.05f;
constexpr float kGainSmoothingStep = 0.004f;
constexpr float kPercent = 0.01f;
constexpr float kBrighteningScale = 2.2f;
constexpr float kStageThreshold = 0.01f;
constexpr float kDriveToClipperGain = 5.0f;
constexpr float kClipperKnee = 3.5f;
constexpr float kFlushThreshold = 1e-24f;
constexpr float kMeterHoldDecay = 0.8f;
constexpr float kMeterScale = 1.4f;
constexpr float kMeterSteps = 7.5f;
constexpr std::int32_t kTopMeterStep = 7;

float gainFromDb(float db) { return std::pow(10.0f, kGainExponentPerDb * db); }

float flushTiny(float x) { return std::fabs(x) < kFlushThreshold ? 0.0f : x; }

struct Channels {
  const float* inL = nullptr;
  const float* inR = nullptr;
  float* outL = nullptr;
  float* outR = nullptr;
};

Channels channelsOf(const zql::ProcessContext& context) {
  Channels c;
  if (context.inputs != nullptr && context.numInputs >= 1) c.inL = context.inputs[0];
  c.inR = (context.inputs != nullptr && context.numInputs >= 2) ? context.inputs[1] : c.inL;
  if (context.outputs != nullptr && context.numOutputs >= 1) c.outL = context.outputs[0];
  if (context.outputs != nullptr && context.numOutputs >= 2) c.outR = context.outputs[1];
  return c;
}

}  // namespace

float softClip(float x) {
  if (x > kClipperKnee) return 1.0f;
  if (x < -kClipperKnee) return -1.0f;
  const float x2 = x * x;
  return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

void CarrierSendPlugin::prepare(std::int32_t maxBlockSize, double sampleRate) {
  dspSampleRate =
      sampleRate > kLowestSampleRate ? static_cast<float>(sampleRate) : kFallbackSampleRate;
  const std::size_t length = static_cast<std::size_t>(
      std::max(maxBlockSize, kSmallestCarrierBuffer) + kCarrierBufferMargin);
  try {
    carrierL.reserve(length);
    carrierR.reserve(length);
    carrierL.resize(length, 0.0f);
    carrierR.resize(length, 0.0f);
  } catch (...) {
    // Keep the buffers we had; the block then conditions what fits.
  }
  const float cutoff = std::min(kCutoffRateFactor * dspSampleRate, kCutoffHz);
  const float coefficient = 1.0f - std::exp(cutoff * -kTwoPi / dspSampleRate);
  lowpassStateL = 0.0f;
  lowpassStateR = 0.0f;
  lowpassCoefL = coefficient;
  lowpassCoefR = coefficient;
  currentGain = gainFromDb(getParameterPlain(kGainParam));
  dspPrepared.store(true, std::memory_order_release);
}

void CarrierSendPlugin::reset() {
  lowpassStateR = 0.0f;
  lowpassStateL = 0.0f;
  peakHold = 0.0f;
  meterLevel.store(0, std::memory_order_relaxed);
}

void CarrierSendPlugin::process(zql::ProcessContext& context) {
  const std::int32_t frames = context.numFrames;
  if (frames < 1) return;
  const Channels ch = channelsOf(context);

  const long bus = std::lround(getParameterPlain(kBusParam));
  const bool muted = std::lround(getParameterPlain(kMonitorParam)) == 1;
  const float target =
      gainFromDb(std::clamp(getParameterPlain(kGainParam), kMinGainDb, kMaxGainDb));
  const float tilt = kPercent * getParameterPlain(kTiltParam);
  const float brightening = tilt < 0.0f ? 0.0f : std::min(tilt, 1.0f) * kBrighteningScale;
  const float drive = std::clamp(kPercent * getParameterPlain(kDriveParam), 0.0f, 1.0f);
  const float clipperGain = 1.0f + kDriveToClipperGain * drive;
  const float clipperNorm = 1.0f / softClip(clipperGain);
  const bool brighten = brightening > kStageThreshold;
  const bool harmonics = drive > kStageThreshold;

  const std::int32_t conditioned =
      std::min(frames, static_cast<std::int32_t>(std::min(carrierL.size(), carrierR.size())));
  float gain = currentGain;
  float stateL = lowpassStateL;
  float stateR = lowpassStateR;
  for (std::int32_t i = 0; i < conditioned; ++i) {
    const float l = ch.inL != nullptr ? ch.inL[i] : 0.0f;
    const float r = ch.inR != nullptr ? ch.inR[i] : l;
    gain = gain + (target - gain) * kGainSmoothingStep;
    float left = l * gain;
    float right = r * gain;
    if (brighten) {
      stateL = stateL + (left - stateL) * lowpassCoefL;
      stateR = stateR + (right - stateR) * lowpassCoefR;
      left = left + (left - stateL) * brightening;
      right = right + (right - stateR) * brightening;
    }
    if (harmonics) {
      left = clipperNorm * softClip(clipperGain * left);
      right = clipperNorm * softClip(clipperGain * right);
    }
    carrierL[static_cast<std::size_t>(i)] = flushTiny(left);
    carrierR[static_cast<std::size_t>(i)] = flushTiny(right);
  }
  currentGain = gain;
  // A non-finite sample must not outlive its block in the filter memory.
  lowpassStateL = std::isfinite(stateL) ? stateL : 0.0f;
  lowpassStateR = std::isfinite(stateR) ? stateR : 0.0f;

  // The track output is the unprocessed input, flushed within the buffer length.
  for (std::int32_t i = 0; i < frames; ++i) {
    const float l = ch.inL != nullptr ? ch.inL[i] : 0.0f;
    const float r = ch.inR != nullptr ? ch.inR[i] : l;
    const bool flush = i < conditioned;
    if (ch.outL != nullptr) ch.outL[i] = muted ? 0.0f : (flush ? flushTiny(l) : l);
    if (ch.outR != nullptr) ch.outR[i] = muted ? 0.0f : (flush ? flushTiny(r) : r);
  }

  const float peak = publishBlock(link, static_cast<std::int32_t>(bus) + 1, carrierL.data(),
                                  carrierR.data(), conditioned, context.transport.hasTimeInfo,
                                  context.transport.playing, context.transport.samplePosition);

  const float decayed = peakHold * kMeterHoldDecay;
  const float held = peak < decayed ? decayed : peak;
  peakHold = held;
  const float m = std::clamp(held * kMeterScale, 0.0f, 1.0f);
  const auto step = static_cast<std::int32_t>(kMeterSteps * std::sqrt(m));
  meterLevel.store(std::min(kTopMeterStep, step), std::memory_order_relaxed);
  ledState.store(muted ? kLedMute : kLedThru, std::memory_order_relaxed);
}

}  // namespace zqlcar
