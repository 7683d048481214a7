// Reference kernels for the carrier send's cost: the work that any
// implementation of its job has to do for one block.
#pragma once

#include <memory>
#include <vector>

#include "link/LinkLayout.h"
#include "tools/vst2hosting/VstHost.h"
#include "vst2/abi/VstInterface.h"

namespace zqlbench {

class Baselines {
 public:
  explicit Baselines(int frames);
  ~Baselines();
  Baselines(const Baselines&) = delete;
  Baselines& operator=(const Baselines&) = delete;

  // (a) Copy the input to the output, store the block into a region slot and
  // compute its peak.
  float copyStorePeak();
  // (b) As (a), with the one-pole low-pass recurrence on both channels
  // between the input and the slot.
  float copyLowpassStorePeak();
  // (c) As (a), with what every block has to do besides: flush-to-zero on
  // and off, the host's time information asked through our host library as
  // a plug-in asks it, the write protocol on the bus's next slot (counter,
  // sequence stores, the full fence, the header) and one clock read.
  float requiredBlock();
  // One of (c)'s additions alone: kRequiredSteps[step].
  void requiredStep(int step);

 private:
  int frames_;
  std::vector<float> inL_, inR_, outL_, outR_;
  std::unique_ptr<zqlcar::LinkSlot> slot_;
  float coef_;
  float stateL_ = 0.0f;
  float stateR_ = 0.0f;
  // (c): a host whose callback answers for a stand-in effect record, and a bus.
  zqlvst2hosting::Host host_;
  vst::AEffect standIn_{};
  vst::audioMasterCallback callback_;
  std::unique_ptr<zqlcar::LinkBus> bus_;

  struct Transport {
    bool hasTimeInfo;
    bool playing;
    double samplePosition;
  };
  Transport askTime();
  // The write protocol on the bus's next slot around storeSamples(slot),
  // which returns the peak; the clock is read when `clock` is set.
  template <typename StoreSamples>
  float publish(const Transport& transport, bool clock, StoreSamples&& storeSamples);
};

}  // namespace zqlbench
