// What the factory says about the plug-in's one class: its id, derived from
// the VST 2.4 unique id, and its texts.
#pragma once

#include "framework/PluginDeclaration.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// The class id: the 12 ASCII bytes "zql.vst3.cid", then the VST 2.4 unique
// id as 4 big-endian bytes. For 'QTxS' (0x51547853):
// 7A716C2E 76737433 2E636964 51547853.
TUID classIdOf(std::int32_t uniqueId);

// "Instrument" for an instrument, else "Fx".
const char* subCategoriesOf(const PluginTraits& traits);

// The interface version the module was written against, for display.
inline constexpr char kSdkVersionText[] = "VST 3.7.14";

}  // namespace zql::vst3
