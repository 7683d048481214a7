// Text between the plug-in's UTF-8 and the host's UTF-16 buffers.
#pragma once

#include <cstddef>
#include <string>

#include "framework/TextCopy.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// The units of a String128 buffer a host passes as a pointer.
inline constexpr std::size_t kString128Units = sizeof(String128) / sizeof(char16);

// Writes `text` into `out` (room for `capacity` units), truncated at a whole
// character and always terminated.
void copyUtf16(char16* out, std::size_t capacity, const char* text);

// The UTF-8 form of a terminated UTF-16 text of at most `capacity` units.
std::string toUtf8(const char16* text, std::size_t capacity);

// Copies `text` into an 8-bit field of N bytes, truncated and terminated.
template <std::size_t N>
void copyText(char8 (&out)[N], const char* text) {
  zql::copyText(out, N, text);
}

// The same into a UTF-16 field.
template <std::size_t N>
void copyText(char16 (&out)[N], const char* text) {
  copyUtf16(out, N, text);
}

}  // namespace zql::vst3
