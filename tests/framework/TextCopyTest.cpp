// Texts copied into the host's fixed buffers end with a NUL and never with
// part of a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/TextCopy.h"

namespace {

TEST(TextCopy, CutsAtAWholeCharacter) {
  const char* sending = "SENDING BUS 1 \xE2\x80\xA2 THRU";  // U+2022, three bytes at 14
  struct Case {
    std::size_t capacity;
    std::string expected;
  } cases[] = {
      {1, ""},
      {4, "SEN"},
      {15, "SENDING BUS 1 "},
      {16, "SENDING BUS 1 "},
      {17, "SENDING BUS 1 "},
      {18, "SENDING BUS 1 \xE2\x80\xA2"},
      {64, sending},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    zql::copyText(buffer, c.capacity, sending);
    EXPECT_EQ(std::string(buffer), c.expected) << "capacity " << c.capacity;
  }
  char buffer[4] = "abc";
  zql::copyText(buffer, sizeof(buffer), nullptr);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
