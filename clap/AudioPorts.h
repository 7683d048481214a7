// The audio ports of a plug-in's traits: one main input and one main output
// carrying all its channels, paired in place when their counts agree.
#pragma once

#include <cstdint>

#include "clap/abi/ClapInterface.h"
#include "framework/PluginDeclaration.h"

namespace zql::clap {

constexpr Id kMainPortId = 0;

std::uint32_t audioPortCount(const PluginTraits& traits, bool input);
// False for an index beyond the count.
bool describeAudioPort(const PluginTraits& traits, std::uint32_t index, bool input,
                       AudioPortInfo& info);

}  // namespace zql::clap
