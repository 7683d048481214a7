/*
 * Turns strings and numbers into Turtle literals, escaping quotes and backslashes and printing
 * enough digits for a float to read back unchanged.
 */
#include "lv2/ttl/Turtle.h"

#include <cstdio>
#include <cstring>

namespace zql::lv2::turtle {

std::string text(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string decimal(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
  std::string out = buffer;
  // 25.0f prints as "25", which Turtle reads as an integer, so it becomes "25.0".
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::string integer(long value) { return std::to_string(value); }

}  // namespace zql::lv2::turtle
