#include "framework/BlockRunner.h"

#include <algorithm>

#include "host/FlushToZero.h"

namespace zql {
namespace {

bool isInputChannel(const float* channel, float* const* inputs, std::int32_t numInputs) {
  if (inputs == nullptr) return false;
  for (std::int32_t i = 0; i < numInputs; ++i) {
    if (inputs[i] == channel) return true;
  }
  return false;
}

void clearSeparateOutputs(const Plugin& plugin, const HostBlock& block) {
  if (block.outputs == nullptr) return;
  for (std::int32_t c = 0; c < plugin.numOutputs; ++c) {
    float* channel = block.outputs[c];
    if (channel == nullptr || isInputChannel(channel, block.inputs, plugin.numInputs)) continue;
    std::fill_n(channel, block.numFrames, 0.0f);
  }
}

void applyOutputGain(const Plugin& plugin, const HostBlock& block, float gain) {
  if (block.outputs == nullptr) return;
  for (std::int32_t c = 0; c < plugin.numOutputs; ++c) {
    float* channel = block.outputs[c];
    if (channel == nullptr) continue;
    for (std::int32_t i = 0; i < block.numFrames; ++i) channel[i] *= gain;
  }
}

}  // namespace

void runBlock(Plugin& plugin, const HostBlock& block) {
  host::ScopedFlushToZero flushToZero;

  if (!plugin.prepared) {
    plugin.prepare(plugin.maxBlockSize > 0 ? plugin.maxBlockSize : block.numFrames,
                   plugin.sampleRate);
    plugin.prepared = true;
  }
  if (plugin.resetPending.load(std::memory_order_acquire) &&
      plugin.resetPending.exchange(false, std::memory_order_acq_rel)) {
    plugin.reset();
  }
  if (block.numFrames > plugin.maxBlockSize) plugin.maxBlockSize = block.numFrames;

  ProcessContext context;
  context.inputs = const_cast<float**>(block.inputs);
  context.outputs = const_cast<float**>(block.outputs);
  context.numInputs = plugin.numInputs;
  context.numOutputs = plugin.numOutputs;
  context.numFrames = block.numFrames;
  context.events = plugin.inEvents;
  context.numEvents = plugin.inEventCount;
  context.sampleRate = plugin.sampleRate;
  context.transport = block.transport;

  clearSeparateOutputs(plugin, block);
  plugin.outEventCount = 0;
  plugin.process(context);

  const float gain = plugin.outputGain();
  if (gain != 1.0f) applyOutputGain(plugin, block, gain);
}

}  // namespace zql
