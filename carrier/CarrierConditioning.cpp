// The audio path: send gain with smoothing, brightening, harmonics, the
// track output, the publish and the meter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "carrier/CarrierSendPlugin.h"
#include "carrier/ConditioningKernels.h"

namespace zqlcar {
namespace {

using namespace kernels;

constexpr double kLowestSampleRate = 8000.0;
constexpr float kFallbackSampleRate = 44100.0f;
constexpr std::int32_t kSmallestCarrierBuffer = 1024;
constexpr std::int32_t kCarrierBufferMargin = 64;
constexpr std::int32_t kLargestCarrierBuffer = 1 << 20;
constexpr float kCutoffRateFactor = 0.45f;
constexpr float kCutoffHz = 900.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMinGainDb = -12.0f;
constexpr float kMaxGainDb = 18.0f;
constexpr float kGainExponentPerDb = 0.05f;
constexpr float kPercent = 0.01f;
constexpr float kBrighteningScale = 2.2f;
constexpr float kStageThreshold = 0.01f;
constexpr float kDriveToClipperGain = 5.0f;
constexpr float kMeterHoldDecay = 0.8f;
constexpr float kMeterScale = 1.4f;
constexpr float kMeterSteps = 7.5f;
constexpr std::int32_t kTopMeterStep = 7;

float gainFromDb(float db) { return std::pow(10.0f, kGainExponentPerDb * db); }

// The plug-in declares two inputs and two outputs.
Channels channelsOf(const zql::ProcessContext& context) {
  return {context.inputs[0], context.inputs[1], context.outputs[0], context.outputs[1]};
}

// The track output of the frames that the conditioning did not write:
// silence, or the unprocessed input as it is.
void writeTrackOutput(const Channels& ch, std::int32_t conditioned, std::int32_t frames,
                      bool muted) {
  if (muted) {
    std::fill_n(ch.outL, frames, 0.0f);
    std::fill_n(ch.outR, frames, 0.0f);
    return;
  }
  passThrough(ch, conditioned, frames);
}

}  // namespace

float softClip(float x) { return clip(x); }

void CarrierSendPlugin::prepare(std::int32_t maxBlockSize, double sampleRate) {
  dspSampleRate =
      sampleRate > kLowestSampleRate ? static_cast<float>(sampleRate) : kFallbackSampleRate;
  // Bounded, so that an absurd block size from the host neither overflows nor
  // takes gigabytes; a longer block conditions what fits, as for any block.
  const std::int32_t frames =
      std::clamp(maxBlockSize, kSmallestCarrierBuffer, kLargestCarrierBuffer);
  const auto length = static_cast<std::size_t>(frames + kCarrierBufferMargin);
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
  const float gainDb = std::clamp(getParameterPlain(kGainParam), kMinGainDb, kMaxGainDb);
  if (gainDb != targetGainDb) {
    targetGainDb = gainDb;
    targetGain = gainFromDb(gainDb);
  }
  const float target = targetGain;
  const float tilt = kPercent * getParameterPlain(kTiltParam);
  const float brightening = tilt < 0.0f ? 0.0f : std::min(tilt, 1.0f) * kBrighteningScale;
  const float drive = std::clamp(kPercent * getParameterPlain(kDriveParam), 0.0f, 1.0f);
  const float clipperGain = 1.0f + kDriveToClipperGain * drive;
  const float clipperNorm = 1.0f / softClip(clipperGain);
  const bool brighten = brightening > kStageThreshold;
  const bool harmonics = drive > kStageThreshold;

  const std::int32_t conditioned =
      std::min(frames, static_cast<std::int32_t>(std::min(carrierL.size(), carrierR.size())));
  const Stages stages{target, brightening, lowpassCoefL, lowpassCoefR, clipperGain, clipperNorm};
  const CarrierBlock block{ch.inL,  ch.inR,  carrierL.data(), carrierR.data(),
                           ch.outL, ch.outR, stages};
  const Memory start{currentGain, lowpassStateL, lowpassStateR};
  const Memory memory = muted ? condition<false>(block, start, conditioned, brighten, harmonics)
                              : condition<true>(block, start, conditioned, brighten, harmonics);
  currentGain = memory.gain;
  // A non-finite sample must not outlive its block in the filter memory.
  lowpassStateL = std::isfinite(memory.stateL) ? memory.stateL : 0.0f;
  lowpassStateR = std::isfinite(memory.stateR) ? memory.stateR : 0.0f;

  writeTrackOutput(ch, conditioned, frames, muted);

  const float peak = publishBlock(link, static_cast<std::int32_t>(bus), carrierL.data(),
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
