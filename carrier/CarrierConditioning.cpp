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
constexpr float kMeterHoldDecay = 0.8f;
constexpr float kMeterScale = 1.4f;
constexpr float kMeterSteps = 7.5f;
constexpr std::int32_t kTopMeterStep = 7;

// The plug-in declares two inputs and two outputs.
Channels channelsOf(const zql::ProcessContext& context) {
  return {context.inputs[0], context.inputs[1], context.outputs[0], context.outputs[1]};
}

// The track output of the frames that the conditioning did not write:
// silence, or the unprocessed input as it is.
void writeTrackOutput(const Channels& ch, std::int32_t conditioned, std::int32_t frames,
                      bool muted) {
  if (muted) {
    if constexpr (kFrameAtATime) {  // 32-bit ARM, whose C library fills slowly
      silence(ch.outL, frames);
      silence(ch.outR, frames);
    } else {
      std::fill_n(ch.outL, frames, 0.0f);
      std::fill_n(ch.outR, frames, 0.0f);
    }
    return;
  }
  passThrough(ch, conditioned, frames);
}

// The block's input for a second pass of the conditioning, which runs
// before a muted block's track output is written. Where the track output
// took the place of an input, it holds the input (with tiny values flushed),
// each channel on its own side.
Channels inputForSecondPass(const Channels& ch, bool muted) {
  const auto isInput = [&](const float* p) { return p == ch.inL || p == ch.inR; };
  if (muted || (!isInput(ch.outL) && !isInput(ch.outR))) return ch;
  return {ch.outL, ch.outR, ch.outL, ch.outR};
}

bool allFinite(const Channels& ch, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(ch.inL[i]) || !std::isfinite(ch.inR[i])) return false;
  }
  return true;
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

  const BlockControls& controls = controlReader.read(*this);
  const bool muted = controls.muted;

  const std::int32_t conditioned =
      std::min(frames, static_cast<std::int32_t>(std::min(carrierL.size(), carrierR.size())));
  const Stages stages{controls.targetGain, controls.brightening, lowpassCoefL,
                      lowpassCoefR,        controls.clipperGain, controls.clipperNorm};
  const CarrierBlock block{ch.inL,  ch.inR,  carrierL.data(), carrierR.data(),
                           ch.outL, ch.outR, stages};
  const Memory start{currentGain, lowpassStateL, lowpassStateR};
  const Memory memory =
      muted ? condition<false>(block, start, conditioned, controls.brighten, controls.harmonics)
            : condition<true>(block, start, conditioned, controls.brighten, controls.harmonics);
  currentGain = memory.gain;
  // A non-finite sample must not outlive its block in the filter memory.
  const bool lowpassFinite = std::isfinite(memory.stateL) && std::isfinite(memory.stateR);
  lowpassStateL = std::isfinite(memory.stateL) ? memory.stateL : 0.0f;
  lowpassStateR = std::isfinite(memory.stateR) ? memory.stateR : 0.0f;

  SlotWrite slot(link, controls.bus, conditioned);
  // Frame at a time the conditioning found the peak on the way, of every
  // published frame when the slot takes them all.
  float peak = kFrameAtATime && conditioned <= kLinkMaxFrames
                   ? slot.store(carrierL.data(), carrierR.data(), memory.peak)
                   : slot.store(carrierL.data(), carrierR.data());
  // Where finite input overflowed, a NaN has left the low-pass memory
  // non-finite and an infinity shows in the peak: the carrier is conditioned
  // again with the overflows bounded, and stored again before any reader may
  // take it. The memories stay those of the first pass.
  if (!lowpassFinite || std::isinf(peak)) {
    const Channels input = inputForSecondPass(ch, muted);
    if (allFinite(input, conditioned)) {
      const CarrierBlock again{input.inL, input.inR, carrierL.data(), carrierR.data(),
                               nullptr,   nullptr,   stages};
      condition<false, true>(again, start, conditioned, controls.brighten, controls.harmonics);
      peak = slot.store(carrierL.data(), carrierR.data());
    }
  }
  slot.close(context.transport.hasTimeInfo, context.transport.playing,
             context.transport.samplePosition);

  writeTrackOutput(ch, conditioned, frames, muted);

  const float decayed = peakHold * kMeterHoldDecay;
  const float held = peak < decayed ? decayed : peak;
  peakHold = held;
  const float m = std::clamp(held * kMeterScale, 0.0f, 1.0f);
  const auto step = static_cast<std::int32_t>(kMeterSteps * std::sqrt(m));
  meterLevel.store(std::min(kTopMeterStep, step), std::memory_order_relaxed);
  ledState.store(muted ? kLedMute : kLedThru, std::memory_order_relaxed);
}

}  // namespace zqlcar
