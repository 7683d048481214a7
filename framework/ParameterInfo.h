// Declaration of one plug-in parameter and the mappings between its
// normalized (0..1) and plain (own units) values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zql {

enum class ParameterKind : std::int32_t { Float = 0, Int = 1, Bool = 2, Choice = 3 };

struct ParameterInfo {
  ParameterKind kind = ParameterKind::Float;
  std::string id;
  std::string name;
  std::string unit;
  float min = 0.0f;
  float max = 1.0f;
  float defaultValue = 0.0f;
  float skew = 1.0f;
  bool log = false;
  std::int32_t decimals = 2;
  bool automatable = true;
  std::vector<std::string> choices;

  float toPlain(float normalized) const;
  // Always within 0..1, except that a NaN argument may give NaN.
  float toNormalized(float plain) const;
  std::string format(float plain) const;
  // False when the text is not accepted (including a text that reads as NaN).
  bool fromText(const char* text, float& plain) const;

  static ParameterInfo makeChoice(const char* id, const char* name,
                                  std::vector<std::string>&& choices, std::int32_t defaultIndex);
};

}  // namespace zql
