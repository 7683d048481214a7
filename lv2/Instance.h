// One LV2 instance: the plug-in, the host's port buffers and what the
// adapter keeps between blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "lv2/Edition.h"
#include "lv2/PortLayout.h"
#include "lv2/Transport.h"
#include "lv2/core/lv2.h"

namespace zql::lv2 {

class Instance {
 public:
  // Builds the plug-in (which opens or reuses the link mapping) and sizes
  // its buffers from the host's block length. Throws on failure.
  Instance(double sampleRate, const LV2_Feature* const* features);

  void connect(std::uint32_t port, void* data);
  // Resets the processing state, as a host that resumes the plug-in does.
  void activate();
  // Audio thread.
  void run(std::uint32_t frames);

  Plugin& plugin() { return *plugin_; }

 private:
  void applyControls();
  void writeOutputs();

  const Edition& edition_;
  std::unique_ptr<Plugin> plugin_;
  Transport transport_;
  float* inputs_[kAudioChannels] = {};
  float* outputs_[kAudioChannels] = {};
  std::vector<float*> controls_;
  // Indexes into controls_ of the edition's input and of its output controls.
  std::vector<std::size_t> inputControls_;
  std::vector<std::size_t> outputControls_;
  // The port value each control input last gave its parameter; NaN: none yet.
  std::vector<float> applied_;
  const LV2_Atom_Sequence* messages_ = nullptr;
};

}  // namespace zql::lv2
