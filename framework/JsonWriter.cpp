#include "framework/JsonWriter.h"

#include <cstdio>

namespace zql {
namespace {

constexpr std::size_t kNumberScratch = 48;
constexpr std::size_t kEscapeScratch = 8;
constexpr unsigned char kLastControl = 0x1F;

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte <= kLastControl) {
      char escape[kEscapeScratch];
      std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(byte));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendJsonNumber(std::string& out, double value) {
  char number[kNumberScratch];
  std::snprintf(number, sizeof(number), "%.9g", value);
  out += number;
}

void appendJsonBool(std::string& out, bool value) { out += value ? "true" : "false"; }

}  // namespace zql
