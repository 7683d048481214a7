// The declaration's programs as factory presets: a preset-discovery factory
// whose one provider lists them inside the plug-in (load key: the program's
// index), and the preset-load extension that applies one.
#pragma once

#include "clap/abi/ClapInterface.h"

namespace zql::clap {

// Null when the declaration has no programs.
const PresetDiscoveryFactory* presetDiscoveryFactory();

}  // namespace zql::clap
