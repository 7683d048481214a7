/*
 * Substitutes buffers for channels the host left out, so that Plugin::process needs no null
 * checks. prepare sizes the buffers and pointer tables; assign then runs per block, allocates
 * nothing and passes the host's own array through when it is complete. The tables and buffers are
 * reused, so the context's pointers hold only until the next prepare or assign.
 */
#include "framework/BlockChannels.h"

#include <cstddef>

namespace zql {
namespace {

template <typename Channel>
bool allPresent(Channel* const* channels, std::int32_t count) {
  // Zero channels count as present even with a null array, so a plug-in without inputs needs no
  // table.
  if (count > 0 && channels == nullptr) return false;
  for (std::int32_t c = 0; c < count; ++c) {
    if (channels[c] == nullptr) return false;
  }
  return true;
}

float* channelOf(float* const* channels, std::int32_t c) {
  return channels != nullptr ? channels[c] : nullptr;
}

}  // namespace

void BlockChannels::prepare(std::int32_t numInputs, std::int32_t numOutputs, std::int32_t frames) {
  const auto inputs = static_cast<std::size_t>(numInputs > 0 ? numInputs : 0);
  const auto outputs = static_cast<std::size_t>(numOutputs > 0 ? numOutputs : 0);
  const auto length = static_cast<std::size_t>(frames > 0 ? frames : 0);
  try {
    // Repeating a prepare at the same sizes reuses the vectors' capacity.
    inputs_.assign(inputs, nullptr);
    outputs_.assign(outputs, nullptr);
    silence_.assign(length, 0.0f);
    scratch_.assign(outputs * length, 0.0f);
    frames_ = frames > 0 ? frames : 0;
  } catch (...) {
    // May run on the audio thread: without stand-ins, blocks that need one
    // are left unprocessed.
    inputs_.clear();
    // Empty tables fail the size checks in assign, which then returns false if a channel is
    // missing.
    outputs_.clear();
    frames_ = 0;
  }
}

bool BlockChannels::assign(const HostBlock& block, ProcessContext& context) {
  const bool fits = block.numFrames <= frames_;
  if (allPresent(block.inputs, context.numInputs)) {
    context.inputs = block.inputs;
  } else {
    if (inputs_.size() != static_cast<std::size_t>(context.numInputs)) return false;
    for (std::int32_t c = 0; c < context.numInputs; ++c) {
      const float* channel = channelOf(block.inputs, c);
      // Inputs {L, null} become {L, L}; going upwards, entry c - 1 is already filled.
      if (channel == nullptr && c % 2 == 1) channel = inputs_[c - 1];
      if (channel == nullptr && !fits) return false;
      inputs_[c] = channel != nullptr ? channel : silence_.data();
    }
    context.inputs = inputs_.data();
  }
  if (allPresent(block.outputs, context.numOutputs)) {
    context.outputs = block.outputs;
  } else {
    if (outputs_.size() != static_cast<std::size_t>(context.numOutputs)) return false;
    for (std::int32_t c = 0; c < context.numOutputs; ++c) {
      float* channel = channelOf(block.outputs, c);
      if (channel == nullptr && !fits) return false;
      // With frames_ 8192, output 1 starts at sample 8192, so missing outputs never overlap. Old
      // samples remain here; runBlock clears them unless writesEveryOutput is set.
      outputs_[c] = channel != nullptr ? channel
                                       : scratch_.data() + static_cast<std::size_t>(c) *
                                                               static_cast<std::size_t>(frames_);
    }
    context.outputs = outputs_.data();
  }
  return true;
}

}  // namespace zql
