// Answers to the dispatcher's queries that fill host records or compare texts.
#pragma once

#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

// Pin i of a direction with channelCount declared channels; word is "In" or "Out".
void fillPinProperties(vst::VstPinProperties& pin, const char* word, std::int32_t i,
                       std::int32_t channelCount);

void fillParameterProperties(vst::VstParameterProperties& properties, const ParameterInfo& info);

// 1 yes, -1 no, 0 don't know.
vst::VstIntPtr canDo(const Plugin& plugin, const char* text);

}  // namespace zql::vst2
