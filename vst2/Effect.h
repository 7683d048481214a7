// The effect record of one plug-in instance and its small callbacks.
#pragma once

#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

using PluginFactory = Plugin* (*)();

// Builds an instance and its record. Null when the host's version query
// answers 0 or when anything fails; nothing then remains allocated.
vst::AEffect* createEffect(vst::audioMasterCallback audioMaster, PluginFactory factory) noexcept;

// Destroys the plug-in (joining whatever it runs), then frees the record.
void destroyEffect(vst::AEffect* effect) noexcept;

inline Plugin* pluginOf(vst::AEffect* effect) {
  return effect ? static_cast<Plugin*>(effect->object) : nullptr;
}

}  // namespace zql::vst2
