// Host memory a plug-in is handed: filled with a marker byte first, so that
// every byte the plug-in writes, and every byte it leaves alone, shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zqltest::blackbox {

constexpr unsigned char kUntouched = 0xA5;

template <typename T>
void markUntouched(T& memory) {
  std::memset(&memory, kUntouched, sizeof(T));
}

// True when no byte of memory from offset on has been written.
template <typename T>
bool untouchedFrom(const T& memory, std::size_t offset = 0) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&memory);
  return std::all_of(bytes + offset, bytes + sizeof(T),
                     [](unsigned char b) { return b == kUntouched; });
}

// True when every byte of the field is zero.
template <typename T>
bool allZero(const T& field) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
  return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; });
}

}  // namespace zqltest::blackbox
