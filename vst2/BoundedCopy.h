#pragma once

#include <cstddef>

namespace zql::vst2 {

// Copies at most limit bytes of source and terminates the copy: at most
// limit + 1 bytes are written. A null source gives an empty text.
inline void copyBounded(char* destination, const char* source, std::size_t limit) {
  std::size_t i = 0;
  if (source != nullptr) {
    for (; i < limit && source[i] != '\0'; ++i) destination[i] = source[i];
  }
  destination[i] = '\0';
}

}  // namespace zql::vst2
