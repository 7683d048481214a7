// Port indices of an LV2 edition: stereo audio in and out, the edition's
// control ports in their order, then the transport input.
#pragma once

#include <cstdint>

#include "lv2/Edition.h"

namespace zql::lv2 {

constexpr std::uint32_t kAudioChannels = 2;
constexpr std::uint32_t kFirstAudioInput = 0;
constexpr std::uint32_t kFirstAudioOutput = kAudioChannels;
constexpr std::uint32_t kFirstControl = 2 * kAudioChannels;

constexpr const char* kAudioInputSymbols[kAudioChannels] = {"in_l", "in_r"};
constexpr const char* kAudioOutputSymbols[kAudioChannels] = {"out_l", "out_r"};
constexpr const char* kAudioInputNames[kAudioChannels] = {"Left In", "Right In"};
constexpr const char* kAudioOutputNames[kAudioChannels] = {"Left Out", "Right Out"};
constexpr const char* kTransportSymbol = "transport";
constexpr const char* kTransportName = "Transport";

constexpr std::uint32_t controlPortIndex(std::size_t control) {
  return kFirstControl + static_cast<std::uint32_t>(control);
}
inline std::uint32_t transportPortIndex(const Edition& e) {
  return controlPortIndex(e.controls.size());
}
inline std::uint32_t portCount(const Edition& e) { return transportPortIndex(e) + 1; }

}  // namespace zql::lv2
