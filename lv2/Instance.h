// One LV2 instance: the plug-in, the host's port buffers and what the
// adapter keeps between blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "lv2/PortLayout.h"
#include "lv2/Transport.h"
#include "lv2/core/lv2.h"

namespace zql::lv2 {

using PluginFactory = Plugin* (*)();

class Instance {
 public:
  // Builds the plug-in and sizes its buffers from the host's block length.
  // Throws on failure.
  Instance(PluginFactory factory, double sampleRate, const LV2_Feature* const* features);

  void connect(std::uint32_t port, void* data);
  // Resets the processing state, as a host that resumes the plug-in does.
  void activate();
  // Audio thread.
  void run(std::uint32_t frames);

  Plugin& plugin() { return *plugin_; }

 private:
  void applyControls();
  void writeOutputs();

  std::unique_ptr<Plugin> plugin_;
  PortLayout layout_;
  Transport transport_;
  // A control input port and the value it last gave its parameter (NaN:
  // none yet); an output port. A port the host has not connected reads as
  // NaN and writes to a scratch cell, so that a block tests nothing.
  struct ControlInput {
    const float* port;
    float applied;
    std::int32_t parameter;
  };
  struct ControlOutput {
    float* port;
    std::int32_t parameter;
  };

  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
  std::vector<ControlInput> controlInputs_;
  std::vector<ControlOutput> controlOutputs_;
  // Per parameter, its entry in controlInputs_ or controlOutputs_.
  std::vector<std::size_t> controlEntry_;
  const LV2_Atom_Sequence* messages_ = nullptr;
  float unconnectedInput_;
  float unconnectedOutput_ = 0.0f;
};

}  // namespace zql::lv2
