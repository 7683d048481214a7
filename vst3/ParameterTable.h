// The parameters as a VST 3 host sees them: the declared ones in order, each
// with its index as id, then (when the plug-in has programs) the program
// change. Pure functions of the plug-in's declaration and values.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Plugin.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// 'Prog': outside any declared index.
inline constexpr ParamID kProgramChangeId = 0x50726F67;
inline constexpr ProgramListID kFactoryProgramListId = 1;

int32 parameterCount(const Plugin& plugin);
bool hasProgramChange(const Plugin& plugin);
// The declared parameter of `id`, or -1 (the program change included).
std::int32_t declaredIndexOf(const Plugin& plugin, ParamID id);
bool isKnownParameter(const Plugin& plugin, ParamID id);

// False when `index` is not one of the host's parameters.
bool describeParameter(const Plugin& plugin, int32 index, ParameterInfo& out);

// For an unknown id both give their argument back.
ParamValue toPlain(const Plugin& plugin, ParamID id, ParamValue normalized);
ParamValue toNormalized(const Plugin& plugin, ParamID id, ParamValue plain);

// The program of a normalized program-change value, and back.
std::int32_t programAt(const Plugin& plugin, ParamValue normalized);
ParamValue programNormalized(const Plugin& plugin, std::int32_t program);

}  // namespace zql::vst3
