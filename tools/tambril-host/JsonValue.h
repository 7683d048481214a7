// A small JSON reader for the plug-in's descriptor document.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zqlhostcli {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };

  Type type = Type::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;                            // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object, in document order

  // The first member of that name; null when there is none or this is no object.
  const JsonValue* find(std::string_view name) const;
};

// Nothing when the text is not one complete JSON value.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace zqlhostcli
