// Declaration of one plug-in parameter and the mappings between its
// normalized (0..1) and plain (own units) values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zql {

// A normalized value within 0..1; NaN passes through unchanged.
constexpr float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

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
  // Written by the plug-in, read-only to hosts.
  bool output = false;
  std::vector<std::string> choices;
  // What the values 0, 1, ... of an integer output stand for; empty for a number.
  std::vector<std::string> valueLabels;

  // The labels of the whole values: a Choice's options or an output's value labels.
  const std::vector<std::string>& labels() const {
    return kind == ParameterKind::Choice ? choices : valueLabels;
  }

  float toPlain(float normalized) const;
  // Always within 0..1, except that a NaN argument may give NaN.
  float toNormalized(float plain) const;
  std::string format(float plain) const;
  // False when the text is not accepted (including a text that reads as NaN).
  bool fromText(const char* text, float& plain) const;
  // The normalized value a text enters, clamped as a stored value is.
  bool normalizedFromText(const char* text, float& normalized) const;

  static ParameterInfo makeFloat(const char* id, const char* name, const char* unit, float min,
                                 float max, float defaultValue, std::int32_t decimals);
  static ParameterInfo makeChoice(const char* id, const char* name,
                                  std::vector<std::string>&& choices, std::int32_t defaultIndex);
  // A whole number 0..max that the plug-in writes.
  static ParameterInfo makeOutput(const char* id, const char* name, float max,
                                  std::vector<std::string>&& valueLabels = {});
};

}  // namespace zql
