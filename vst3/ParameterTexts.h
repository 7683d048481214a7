// Display texts of the host's parameters and the values texts stand for: the
// texts of the VST 2.4 edition's parameter display and its text entry.
#pragma once

#include <string>

#include "framework/Plugin.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// False for an unknown id. Control thread.
bool parameterText(Plugin& plugin, ParamID id, ParamValue normalized, std::string& out);

// False for an unknown id or a text the parameter does not take.
bool parameterValueOfText(const Plugin& plugin, ParamID id, const char* text,
                          ParamValue& normalized);

}  // namespace zql::vst3
