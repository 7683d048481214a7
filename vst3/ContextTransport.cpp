/*
 * Turns the host's process context into the framework's transport. Values with a valid flag are
 * copied only when it is set, so the others keep TransportInfo's defaults.
 */
#include "vst3/ContextTransport.h"

#include <cmath>

namespace zql::vst3 {
namespace {

bool has(uint32 state, uint32 flag) { return (state & flag) != 0; }

}  // namespace

TransportInfo transportOf(const vst3::ProcessContext* context) {
  TransportInfo transport;
  if (context == nullptr) return transport;
  using Context = vst3::ProcessContext;
  const uint32 state = context->state;
  transport.hasTimeInfo = true;
  transport.playing = has(state, Context::kPlaying);
  transport.recording = has(state, Context::kRecording);
  transport.cycleActive = has(state, Context::kCycleActive);
  // Read without a flag check: VST 3 defines the project time in samples as always valid.
  transport.samplePosition = static_cast<double>(context->projectTimeSamples);
  // An infinite or NaN tempo counts as not given, even with its flag set, so tempoValid also
  // promises a finite number.
  if (has(state, Context::kTempoValid) && std::isfinite(context->tempo)) {
    transport.tempoValid = true;
    transport.tempo = context->tempo;
  }
  if (has(state, Context::kProjectTimeMusicValid) && std::isfinite(context->projectTimeMusic)) {
    transport.ppqValid = true;
    transport.ppqPosition = context->projectTimeMusic;
  }
  if (has(state, Context::kBarPositionValid))
    transport.barStartPosition = context->barPositionMusic;
  if (has(state, Context::kCycleValid)) {
    transport.cycleStart = context->cycleStartMusic;
    transport.cycleEnd = context->cycleEndMusic;
  }
  // Numerator and denominator share one flag, so they change together or not at all.
  if (has(state, Context::kTimeSigValid)) {
    transport.timeSigNumerator = context->timeSigNumerator;
    transport.timeSigDenominator = context->timeSigDenominator;
  }
  return transport;
}

}  // namespace zql::vst3
