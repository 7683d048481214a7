// The status line, as a function of what it shows, and its numbering for
// formats that list every line up front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zqlcar {

constexpr std::int32_t kStatusBusCount = 4;

// "BUS n READY (THRU)" before the first block, then "SENDING BUS n • THRU";
// `bus` is 0-based.
std::string statusLine(bool sending, std::int32_t bus, bool muted);

// READY lines 0..7, SENDING lines 8..15, each bus by bus with Thru before Mute.
std::int32_t statusIndex(bool sending, std::int32_t bus, bool muted);

// Every status line, in the order of statusIndex.
std::vector<std::string> statusLines();

}  // namespace zqlcar
