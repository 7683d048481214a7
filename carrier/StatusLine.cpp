/*
 * Formats the status text for a sending state, bus and mute state, and lists the text of every
 * combination at the position its index formula gives, so that text and index cannot drift apart.
 */
#include "carrier/StatusLine.h"

#include <cstdio>

namespace zqlcar {
namespace {

constexpr std::int32_t kModeCount = 2;
constexpr std::int32_t kReadyLines = kStatusBusCount * kModeCount;

}  // namespace

std::string statusLine(bool sending, std::int32_t bus, bool muted) {
  const long number = static_cast<long>(bus) + 1;
  const char* mode = muted ? "MUTE" : "THRU";
  char text[64];
  if (sending) {
    // The escaped bytes are the bullet in UTF-8.
    std::snprintf(text, sizeof(text), "SENDING BUS %ld \xE2\x80\xA2 %s", number, mode);
  } else {
    std::snprintf(text, sizeof(text), "BUS %ld READY (%s)", number, mode);
  }
  return text;
}

std::int32_t statusIndex(bool sending, std::int32_t bus, bool muted) {
  // Sending on bus 2 while muted gives 8 + 2 * 2 + 1 = 13, the line "SENDING BUS 3 • MUTE".
  return (sending ? kReadyLines : 0) + bus * kModeCount + (muted ? 1 : 0);
}

std::vector<std::string> statusLines() {
  std::vector<std::string> lines(2 * kReadyLines);
  for (const bool sending : {false, true}) {
    for (std::int32_t bus = 0; bus < kStatusBusCount; ++bus) {
      for (const bool muted : {false, true}) {
        lines[static_cast<std::size_t>(statusIndex(sending, bus, muted))] =
            statusLine(sending, bus, muted);
      }
    }
  }
  return lines;
}

}  // namespace zqlcar
