// Port indices of the LV2 edition of a plug-in: its audio inputs, its audio
// outputs, one control port per parameter in parameter order, then the
// transport input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/PluginDeclaration.h"

namespace zql::lv2 {

struct PortLayout {
  std::uint32_t inputs = 0;
  std::uint32_t outputs = 0;
  std::uint32_t controls = 0;

  std::uint32_t firstAudioOutput() const { return inputs; }
  std::uint32_t firstControl() const { return inputs + outputs; }
  std::uint32_t controlPort(std::size_t parameter) const {
    return firstControl() + static_cast<std::uint32_t>(parameter);
  }
  std::uint32_t transport() const { return firstControl() + controls; }
  std::uint32_t count() const { return transport() + 1; }
};

PortLayout portLayoutOf(const PluginTraits& traits, std::size_t parameterCount);
inline PortLayout portLayoutOf(const PluginDeclaration& declaration) {
  return portLayoutOf(declaration, declaration.parameters.size());
}

// A stereo pair is "in_l"/"Left In" and "in_r"/"Right In", one channel
// "in"/"In", more "in_1"/"In 1" and on; outputs likewise.
std::string audioSymbol(bool input, std::uint32_t channels, std::uint32_t channel);
std::string audioName(bool input, std::uint32_t channels, std::uint32_t channel);

constexpr const char* kTransportSymbol = "transport";
constexpr const char* kTransportName = "Transport";

}  // namespace zql::lv2
