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
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
  std::vector<float*> controls_;  // one per parameter
  std::vector<std::int32_t> inputControls_;
  std::vector<std::int32_t> outputControls_;
  // The port value each control input last gave its parameter; NaN: none yet.
  std::vector<float> applied_;
  const LV2_Atom_Sequence* messages_ = nullptr;
  // The next run starts from the control values it brings, as a VST 2.4
  // host's resume prepares with the values it set before.
  bool startPending_ = true;
};

}  // namespace zql::lv2
