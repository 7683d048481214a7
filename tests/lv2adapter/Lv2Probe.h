// A plug-in unlike the carrier for the LV2 adapter's own tests: one input,
// three outputs, an output with value labels and one without, two programs.
// It is the plug-in of the test program (createPluginInstance,
// pluginDeclaration), as the carrier is of the shipped libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/Plugin.h"

namespace lv2probe {

enum Parameter : std::int32_t { kLevel, kMode, kState, kCount, kParameterCount };

const zql::PluginDeclaration& declaration();

struct Probe : zql::Plugin {
  struct Call {
    const char* what;
    float level;  // the level parameter's plain value at the call
    std::int32_t maxBlockSize;
  };

  Probe();
  ~Probe() override;

  void prepare(std::int32_t maxBlockSize, double sampleRate) override;
  void reset() override;
  void process(zql::ProcessContext& context) override;
  float outputValue(std::int32_t index) override;

  std::vector<Call> calls;
  std::vector<std::vector<float>> inputSamples;
  std::int32_t eventsSeen = 0;
  float state = 0.0f;  // what the kState output reports
};

// The instance the adapter made last; null once it is cleaned up.
Probe* lastProbe();

}  // namespace lv2probe
