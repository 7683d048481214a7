// Appends JSON values to a text: strings with our escapes and numbers in
// "%.9g". May throw std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zql {

// A double quote and a backslash get a backslash before them, bytes 0x00 to
// 0x1F become \u00xx (lower-case hex); every other byte is kept.
void appendJsonString(std::string& out, std::string_view text);
void appendJsonNumber(std::string& out, double value);
void appendJsonBool(std::string& out, bool value);

// The items in brackets, separated by single commas.
template <typename Items, typename AppendItem>
void appendJsonArray(std::string& out, const Items& items, AppendItem appendItem) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    appendItem(out, items[i]);
  }
  out += ']';
}

}  // namespace zql
