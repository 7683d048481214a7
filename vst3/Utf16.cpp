/*
 * Converts between zero-terminated UTF-8 and UTF-16, one code point at a time. copyUtf16 draws
 * code points from nextCodePoint and splits those from 0x10000 up into surrogate pairs; toUtf8
 * joins such pairs again and passes the result to appendUtf8. Malformed input becomes U+FFFD in
 * both directions instead of failing, and a null text counts as empty.
 */
#include "vst3/Utf16.h"

#include <cstdint>

#include "framework/Utf8.h"

namespace zql::vst3 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at `text`, advancing past it; malformed bytes read as one
// replacement character each.
char32_t nextCodePoint(const unsigned char*& text) {
  const unsigned char lead = *text++;
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t point = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    point = lead & 0x07;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    // The terminator is no continuation byte, so a sequence cut off by the end of the text stops
    // here and nothing beyond is read. The byte that broke the sequence is not consumed and starts
    // the next call.
    if ((*text & 0xC0) != 0x80) return kReplacement;
    point = (point << 6) | (*text++ & 0x3F);
  }
  if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return kReplacement;
  return point;
}

}  // namespace

void copyUtf16(char16* out, std::size_t capacity, const char* text) {
  if (out == nullptr || capacity == 0) return;
  std::size_t used = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  while (*p != '\0') {
    const char32_t point = nextCodePoint(p);
    const std::size_t units = point >= 0x10000 ? 2 : 1;
    // The extra unit is the terminator's. With capacity 3 and one unit used, a pair would need 1 +
    // 2 + 1 = 4, so the text ends before it rather than between its halves.
    if (used + units + 1 > capacity) break;
    if (units == 2) {
      const char32_t v = point - 0x10000;
      out[used++] = static_cast<char16>(0xD800 + (v >> 10));
      out[used++] = static_cast<char16>(0xDC00 + (v & 0x3FF));
    } else {
      out[used++] = static_cast<char16>(point);
    }
  }
  out[used] = u'\0';
}

std::string toUtf8(const char16* text, std::size_t capacity) {
  std::string out;
  if (text == nullptr) return out;
  for (std::size_t i = 0; i < capacity && text[i] != u'\0'; ++i) {
    char32_t point = text[i];
    // The high half is joined only if the low half also lies within capacity; a half left alone
    // becomes the replacement character below.
    if (point >= 0xD800 && point <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (point >= 0xD800 && point <= 0xDFFF) {
      point = kReplacement;
    }
    zql::appendUtf8(out, point);
  }
  return out;
}

}  // namespace zql::vst3
