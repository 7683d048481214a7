// The format-neutral steps of one audio block, shared by every adapter.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"
#include "framework/ProcessContext.h"

namespace zql {

// What an adapter read from its host for one block.
struct HostBlock {
  float* const* inputs = nullptr;   // plugin.numInputs entries; the array or any entry may be null
  float* const* outputs = nullptr;  // plugin.numOutputs entries; the array or any entry may be null
  std::int32_t numFrames = 0;       // at least 1
  TransportInfo transport;          // as the adapter read it (defaults: hasTimeInfo false)
};

// Audio thread. One block: flush-to-zero guard, prepare/reset bookkeeping, channel
// normalisation, Plugin::process, output gain. Incoming events are plugin.inEvents /
// plugin.inEventCount as the adapter left them (sorted and clamped by the adapter).
void runBlock(Plugin& plugin, const HostBlock& block);

}  // namespace zql
