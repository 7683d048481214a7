/*
 * Turns a plug-in's channel and parameter counts into port counts, and labels audio ports by how
 * many channels their side has.
 */
#include "lv2/PortLayout.h"

namespace zql::lv2 {
namespace {

// A negative count becomes 0; a bare cast would turn -1 into 4294967295 ports.
std::uint32_t countOf(std::int32_t n) { return n > 0 ? static_cast<std::uint32_t>(n) : 0u; }

}  // namespace

PortLayout portLayoutOf(const PluginTraits& traits, std::size_t parameterCount) {
  return {countOf(traits.numInputs), countOf(traits.numOutputs),
          static_cast<std::uint32_t>(parameterCount)};
}

std::string audioSymbol(bool input, std::uint32_t channels, std::uint32_t channel) {
  const std::string stem = input ? "in" : "out";
  if (channels == 1) return stem;
  if (channels == 2) return stem + (channel == 0 ? "_l" : "_r");
  return stem + "_" + std::to_string(channel + 1);
}

// With two channels, any channel other than 0 is named as the right one.
std::string audioName(bool input, std::uint32_t channels, std::uint32_t channel) {
  const std::string side = input ? "In" : "Out";
  if (channels == 1) return side;
  if (channels == 2) return (channel == 0 ? "Left " : "Right ") + side;
  return side + " " + std::to_string(channel + 1);
}

}  // namespace zql::lv2
