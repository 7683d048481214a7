// Code points at the edges of each UTF-8 length.
#include <gtest/gtest.h>

#include <string>

#include "framework/Utf8.h"

namespace {

TEST(Utf8, EncodesEachLengthUpToItsLastCodePoint) {
  // Code point 0 uses std::string(1, '\0') because a "\0" literal would convert to an empty
  // string. U+2022 splits into the bits 0010, 000000 and 100010, giving E2 80 A2.
  const struct {
    char32_t point;
    std::string bytes;
  } cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2022, "\xE2\x80\xA2"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // Starts non-empty to show that existing text is kept.
    std::string out = "a";
    zql::appendUtf8(out, c.point);
    EXPECT_EQ(out, "a" + c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.point);
  }
}

}  // namespace
