/*
 * Converts between UTF-16 units and UTF-8 bytes one unit at a time, choosing one, two or three
 * bytes by the size of the value.
 */
#include "tools/vst3hosting/Utf16Text.h"

namespace zqlvst3hosting {

std::string utf8Of(const char16_t* text, std::size_t capacity) {
  std::string out;
  for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
    const auto unit = static_cast<unsigned>(text[i]);
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Splits 16 bits into 4, 6 and 6: 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

std::u16string utf16Of(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes, and C3 A9 becomes 0xE9.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : 3;
    unsigned unit = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
    // The second test keeps a sequence cut off at the end from reading past the text.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      unit = (unit << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out += static_cast<char16_t>(unit);
    i += length;
  }
  return out;
}

}  // namespace zqlvst3hosting
