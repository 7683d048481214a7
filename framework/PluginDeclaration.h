// What a plug-in is, as data: its identity in each format, its audio
// channels, parameters and programs. Build-time tools read it without making
// an instance; Plugin's constructor takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ParameterInfo.h"

namespace zql {

struct Program {
  std::string name;
  std::vector<float> values;  // plain values in parameter order; may be short
};

// The LV2 edition: bundle NAME.lv2 holds NAME.so, NAME.ttl and presets.ttl.
struct Lv2Identity {
  const char* uri = "";
  const char* pluginClass = "";  // an lv2: class beside lv2:Plugin ("UtilityPlugin"), or ""
  const char* bundleName = "";
};

// What every instance of the plug-in shares: identity and channels.
struct PluginTraits {
  const char* name = "";
  const char* vendor = "";
  std::int32_t version = 0;
  std::int32_t uniqueId = 0;  // the VST 2.4 id
  bool isInstrument = false;  // the VST 2.4 category: synth, else effect
  std::int32_t numInputs = 2;
  std::int32_t numOutputs = 2;
  // process writes all numFrames of every output, so the block runner need
  // not clear the outputs that are not processed in place.
  bool writesEveryOutput = false;
  bool midiInput = false;
  bool midiOutput = false;
  std::int32_t latency = 0;
  std::int32_t tailSize = 0;
};

struct PluginDeclaration : PluginTraits {
  std::vector<ParameterInfo> parameters;
  std::vector<Program> programs;
  Lv2Identity lv2;
};

}  // namespace zql
