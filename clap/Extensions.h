// The extensions the plug-in offers, one table each.
#pragma once

#include "clap/abi/ClapInterface.h"

namespace zql::clap {

extern const PluginAudioPorts kAudioPortsExtension;
extern const PluginParams kParamsExtension;
extern const PluginState kStateExtension;
extern const PluginLatency kLatencyExtension;
extern const PluginPresetLoad kPresetLoadExtension;

// The table for an extension id, or null for one not offered.
const void* pluginExtension(const char* id);

}  // namespace zql::clap
