// Copies a text into a fixed buffer, cut short at a whole UTF-8 character.
#pragma once

#include <cstddef>
#include <cstring>

namespace zql {

// capacity >= 1; the copy always ends with a NUL.
inline void copyText(char* out, std::size_t capacity, const char* text) {
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length >= capacity) {
    length = capacity - 1;
    // Back to the first byte of the character that would be cut.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  if (length > 0) std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace zql
