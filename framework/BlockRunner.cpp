#include "framework/BlockRunner.h"

#include <algorithm>

#include "framework/FlushToZero.h"
#include "framework/Plugin.h"

namespace zql {
namespace {

// Stand-ins cover blocks up to the prepared size, and at least this many
// frames, so that a host that sends longer blocks than it announced and
// leaves channels out still runs as long as it stays below.
constexpr std::int32_t kSmallestStandInFrames = 8192;
// Bounded, so that an absurd announced block size takes no gigabytes.
constexpr std::int32_t kLargestStandInFrames = 1 << 20;

bool isHostInput(const float* channel, const HostBlock& block, std::int32_t numInputs) {
  if (block.inputs == nullptr) return false;
  for (std::int32_t i = 0; i < numInputs; ++i) {
    if (block.inputs[i] == channel) return true;
  }
  return false;
}

// Every output that is not processed in place starts the block silent.
void clearSeparateOutputs(float* const* outputs, const HostBlock& block, std::int32_t numInputs,
                          std::int32_t numOutputs) {
  if (outputs == nullptr) return;
  for (std::int32_t c = 0; c < numOutputs; ++c) {
    float* channel = outputs[c];
    if (channel == nullptr || isHostInput(channel, block, numInputs)) continue;
    std::fill_n(channel, block.numFrames, 0.0f);
  }
}

// The host's own output channels only.
void applyOutputGain(const HostBlock& block, std::int32_t numOutputs, float gain) {
  if (block.outputs == nullptr) return;
  for (std::int32_t c = 0; c < numOutputs; ++c) {
    float* channel = block.outputs[c];
    if (channel == nullptr) continue;
    for (std::int32_t i = 0; i < block.numFrames; ++i) channel[i] *= gain;
  }
}

}  // namespace

void preparePlugin(Plugin& plugin, std::int32_t maxBlockSize) {
  const std::int32_t standIns =
      std::clamp(maxBlockSize, kSmallestStandInFrames, kLargestStandInFrames);
  plugin.blockChannels.prepare(plugin.numInputs, plugin.numOutputs, standIns);
  plugin.prepare(maxBlockSize, plugin.sampleRate);
  plugin.prepared = true;
  plugin.preparedFrames = maxBlockSize;
}

void resumePlugin(Plugin& plugin) {
  if (!plugin.prepared) preparePlugin(plugin, plugin.maxBlockSize);
  plugin.reset();
  plugin.inEventCount = 0;
}

void startPlugin(Plugin& plugin) {
  resumePlugin(plugin);
  plugin.startPending = true;
}

void runBlock(Plugin& plugin, const HostBlock& block) {
  const ScopedFlushToZero flushToZero;

  if (!plugin.prepared) {
    preparePlugin(plugin, plugin.maxBlockSize > 0 ? plugin.maxBlockSize : block.numFrames);
  } else if (plugin.startPending) {
    preparePlugin(plugin, plugin.preparedFrames);
  }
  plugin.startPending = false;
  // Looked at first, so that a block without a pending reset does no exchange.
  if (plugin.resetPending.load(std::memory_order_acquire) &&
      plugin.resetPending.exchange(false, std::memory_order_acq_rel)) {
    plugin.reset();
  }
  if (block.numFrames > plugin.maxBlockSize) plugin.maxBlockSize = block.numFrames;

  ProcessContext context;
  context.numInputs = plugin.numInputs;
  context.numOutputs = plugin.numOutputs;
  context.numFrames = block.numFrames;
  context.events = plugin.inEvents;
  context.numEvents = plugin.inEventCount;
  context.sampleRate = plugin.sampleRate;
  context.transport = block.transport;
  plugin.outEventCount = 0;
  // A block that needs stand-ins longer than prepared is not processed: its
  // separate outputs stay silent, its in-place ones keep the input.
  if (plugin.blockChannels.assign(block, context)) {
    if (!plugin.writesEveryOutput) {
      clearSeparateOutputs(context.outputs, block, plugin.numInputs, plugin.numOutputs);
    }
    plugin.process(context);
  } else {
    clearSeparateOutputs(block.outputs, block, plugin.numInputs, plugin.numOutputs);
  }
  plugin.inEventCount = 0;

  const float gain = plugin.outputGain();
  if (gain != 1.0f) applyOutputGain(block, plugin.numOutputs, gain);
}

}  // namespace zql
