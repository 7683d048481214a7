// The format-neutral part of one audio block, which every adapter calls once
// per host block after it has read its host's buffers, events and transport.
#pragma once

#include <cstdint>

#include "framework/ProcessContext.h"

namespace zql {

class Plugin;

// What an adapter read from its host for one block.
struct HostBlock {
  float* const* inputs = nullptr;   // plugin.numInputs entries; the array or any entry may be null
  float* const* outputs = nullptr;  // plugin.numOutputs entries; the array or any entry may be null
  std::int32_t numFrames = 0;       // at least 1
  TransportInfo transport;          // as the adapter read it (defaults: hasTimeInfo false)
};

// Control thread while no block runs (resume), or the audio thread from
// runBlock: Plugin::prepare with the plug-in's sample rate, the runner's
// own channel buffers sized, prepared set.
void preparePlugin(Plugin& plugin, std::int32_t maxBlockSize);

// Control thread while no block runs: the host resumes the plug-in (VST 2.4
// effMainsChanged, LV2 activate). Prepares it when it is not prepared,
// resets it and drops the events queued for a block.
void resumePlugin(Plugin& plugin);

// Control thread while no block runs: the host starts the plug-in (LV2
// activate, VST 3 setActive, CLAP activate). Resumes it; its first block
// prepares it again at the size it was prepared for, so that it starts from
// the values set since, allocating nothing even after longer blocks.
void startPlugin(Plugin& plugin);

// Audio thread. One block: flush-to-zero guard, prepare/reset bookkeeping, channel
// normalisation, Plugin::process, output gain. Incoming events are plugin.inEvents /
// plugin.inEventCount as the adapter left them (sorted and clamped by the adapter);
// they are dropped after the block.
void runBlock(Plugin& plugin, const HostBlock& block);

}  // namespace zql
