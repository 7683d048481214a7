// Reference kernels for the carrier send's cost: the work that any
// implementation of its job has to do for one block.
#pragma once

#include <memory>
#include <vector>

#include "link/LinkLayout.h"

namespace zqlbench {

class Baselines {
 public:
  explicit Baselines(int frames);

  // (a) Copy the input to the output, store the block into a region slot and
  // compute its peak.
  float copyStorePeak();
  // (b) As (a), with the one-pole low-pass recurrence on both channels
  // between the input and the slot.
  float copyLowpassStorePeak();

 private:
  int frames_;
  std::vector<float> inL_, inR_, outL_, outR_;
  std::unique_ptr<zqlcar::LinkSlot> slot_;
  float coef_;
  float stateL_ = 0.0f;
  float stateR_ = 0.0f;
};

}  // namespace zqlbench
