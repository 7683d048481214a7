// The per-block record the block runner hands to Plugin::process.
#pragma once

#include <cstdint>

namespace zql {

// One short MIDI message at a frame of the current block.
struct MidiEvent {
  std::int32_t sampleOffset = 0;
  std::uint8_t data[3] = {0, 0, 0};
  std::uint8_t size = 0;
};
static_assert(sizeof(MidiEvent) == 8);

struct TransportInfo {
  bool hasTimeInfo = false;
  bool playing = false;
  bool recording = false;
  bool cycleActive = false;
  bool tempoValid = false;
  bool ppqValid = false;
  double tempo = 120.0;
  double ppqPosition = 0.0;
  double barStartPosition = 0.0;
  double cycleStart = 0.0;
  double cycleEnd = 0.0;
  double samplePosition = 0.0;
  std::int32_t timeSigNumerator = 4;
  std::int32_t timeSigDenominator = 4;
};

// Every channel is present: numInputs and numOutputs entries, none null,
// each numFrames long. An output may be one of the inputs (in place).
struct ProcessContext {
  const float* const* inputs = nullptr;
  float* const* outputs = nullptr;
  std::int32_t numInputs = 0;
  std::int32_t numOutputs = 0;
  std::int32_t numFrames = 0;
  const MidiEvent* events = nullptr;
  std::int32_t numEvents = 0;
  double sampleRate = 44100.0;
  TransportInfo transport;
};

}  // namespace zql
