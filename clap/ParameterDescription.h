// A parameter as CLAP describes it: id = index, plain values, flags from its
// kind, and the same texts as the other editions give.
#pragma once

#include <cstdint>
#include <string>

#include "clap/abi/ClapInterface.h"
#include "framework/Plugin.h"

namespace zql::clap {

// Inputs are automatable as declared; whole-number kinds are stepped, and
// enumerations where they have labels; outputs are read-only, a labelled
// one ranging over its labels.
std::uint32_t parameterFlags(const ParameterInfo& info);

void describeParameter(const ParameterInfo& info, std::uint32_t index, ParamInfo& out);

// An output's value label where it has one, else the plug-in's display text
// for the value, else the declaration's.
std::string parameterText(zql::Plugin& plugin, std::uint32_t index, double value);

// An output's value while no block runs (the plug-in inactive): the index of
// the label its display text names, else its value cell. Allocates.
double idleOutputValue(zql::Plugin& plugin, std::uint32_t index);

// The value a text sets, as the parameter stores it (within the range, a
// whole number where it is stepped); false when the text is not accepted.
bool parameterValue(const ParameterInfo& info, const char* text, double& value);

}  // namespace zql::clap
