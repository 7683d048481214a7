// The channels Plugin::process runs with: always all of them. Where the host
// left one out, an input reads as the left of its pair (the channel before
// an odd one) or else as silence, and an output writes to scratch of the
// runner's own.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/BlockRunner.h"

namespace zql {

class BlockChannels {
 public:
  // Before blocks: room for blocks of up to `frames` frames that need
  // stand-ins. Allocates; on failure nothing stands in.
  void prepare(std::int32_t numInputs, std::int32_t numOutputs, std::int32_t frames);

  // Points context.inputs and context.outputs (numInputs and numOutputs
  // entries) at the host's channels and stand-ins for the missing ones.
  // False when a stand-in is needed for more frames than prepared.
  bool assign(const HostBlock& block, ProcessContext& context);

 private:
  std::int32_t frames_ = 0;
  std::vector<float> silence_;
  std::vector<float> scratch_;  // one run of frames_ per output channel
  std::vector<const float*> inputs_;
  std::vector<float*> outputs_;
};

}  // namespace zql
