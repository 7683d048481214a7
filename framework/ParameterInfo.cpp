#include "framework/ParameterInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zql {
namespace {

constexpr std::size_t kNumberTextSize = 64;  // 63 characters and the terminator
// Largest float below 2^31: keeps lroundf and the int conversion defined.
constexpr float kIntLimit = 2147483520.0f;

// Nearest index in 0..last (halves away from zero); NaN gives 0.
std::int32_t roundedIndex(float x, std::int32_t last) {
  if (!(x > 0.0f)) return 0;
  if (x >= static_cast<float>(last)) return last;
  return static_cast<std::int32_t>(std::lroundf(x));
}

// Nearest whole number (halves away from zero); NaN gives 0.
std::int32_t roundedInt(float x) {
  if (std::isnan(x)) return 0;
  return static_cast<std::int32_t>(std::lroundf(std::clamp(x, -kIntLimit, kIntLimit)));
}

std::int32_t choiceCount(const ParameterInfo& info) {
  return static_cast<std::int32_t>(info.choices.size());
}

// "-0.0" and the like lose their sign.
void dropNegativeZero(char* text) {
  if (text[0] != '-') return;
  for (const char* c = text + 1; *c != '\0'; ++c) {
    if (*c != '0' && *c != '.') return;
  }
  std::memmove(text, text + 1, std::strlen(text));
}

bool parseNumber(const char* text, float& plain) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || std::isnan(value)) return false;
  plain = static_cast<float>(value);
  return true;
}

}  // namespace

float ParameterInfo::toPlain(float normalized) const {
  const float n = clamp01(normalized);
  switch (kind) {
    case ParameterKind::Int:
      return std::roundf(min + n * (max - min));
    case ParameterKind::Bool:
      return n >= 0.5f ? 1.0f : 0.0f;
    case ParameterKind::Choice: {
      const std::int32_t count = choiceCount(*this);
      if (count < 2) return 0.0f;
      return static_cast<float>(roundedIndex(n * static_cast<float>(count - 1), count - 1));
    }
    case ParameterKind::Float:
      break;
  }
  if (log && min > 0.0f && max > 0.0f) return min * ::powf(max / min, n);
  if (skew == 1.0f) return min + n * (max - min);
  return min + (max - min) * ::powf(n, 1.0f / skew);
}

float ParameterInfo::toNormalized(float plain) const {
  switch (kind) {
    case ParameterKind::Bool:
      return plain >= 0.5f ? 1.0f : 0.0f;
    case ParameterKind::Choice: {
      const std::int32_t count = choiceCount(*this);
      if (count < 2) return 0.0f;
      return clamp01(plain / static_cast<float>(count - 1));
    }
    case ParameterKind::Int:
    case ParameterKind::Float:
      break;
  }
  if (max == min) return 0.0f;
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  float x = plain;
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  if (kind == ParameterKind::Int) return clamp01((x - min) / (max - min));
  if (log && min > 0.0f && max > 0.0f) return clamp01(::logf(x / min) / ::logf(max / min));
  const float t = (x - min) / (max - min);
  if (skew == 1.0f) return clamp01(t);
  return clamp01(::powf(t, skew));
}

std::string ParameterInfo::format(float plain) const {
  switch (kind) {
    case ParameterKind::Bool:
      return plain >= 0.5f ? "On" : "Off";
    case ParameterKind::Choice: {
      const std::int32_t count = choiceCount(*this);
      if (count == 0) return {};
      return choices[static_cast<std::size_t>(roundedIndex(plain, count - 1))];
    }
    case ParameterKind::Int: {
      char text[kNumberTextSize];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(roundedInt(plain)));
      return text;
    }
    case ParameterKind::Float:
      break;
  }
  char text[kNumberTextSize];
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), static_cast<double>(plain));
  dropNegativeZero(text);
  return text;
}

bool ParameterInfo::normalizedFromText(const char* text, float& normalized) const {
  float plain = 0.0f;
  if (!fromText(text, plain)) return false;
  const float value = clamp01(toNormalized(plain));
  if (std::isnan(value)) return false;
  normalized = value;
  return true;
}

bool ParameterInfo::fromText(const char* text, float& plain) const {
  if (text == nullptr) return false;
  switch (kind) {
    case ParameterKind::Choice:
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == text) {
          plain = static_cast<float>(i);
          return true;
        }
      }
      return false;
    case ParameterKind::Bool:
      if (std::strcmp(text, "on") == 0 || std::strcmp(text, "On") == 0) {
        plain = 1.0f;
        return true;
      }
      if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "off") == 0) {
        plain = 0.0f;
        return true;
      }
      return parseNumber(text, plain);
    case ParameterKind::Int:
    case ParameterKind::Float:
      break;
  }
  return parseNumber(text, plain);
}

ParameterInfo ParameterInfo::makeFloat(const char* id, const char* name, const char* unit,
                                       float min, float max, float defaultValue,
                                       std::int32_t decimals) {
  ParameterInfo info;
  info.kind = ParameterKind::Float;
  info.id = id != nullptr ? id : "";
  info.name = name != nullptr ? name : "";
  info.unit = unit != nullptr ? unit : "";
  info.min = min;
  info.max = max;
  info.defaultValue = defaultValue;
  info.decimals = decimals;
  return info;
}

ParameterInfo ParameterInfo::makeOutput(const char* id, const char* name, float max,
                                        std::vector<std::string>&& valueLabels) {
  ParameterInfo info;
  info.kind = ParameterKind::Int;
  info.id = id != nullptr ? id : "";
  info.name = name != nullptr ? name : "";
  info.min = 0.0f;
  info.max = max;
  info.decimals = 0;
  info.automatable = false;
  info.output = true;
  info.valueLabels = std::move(valueLabels);
  return info;
}

ParameterInfo ParameterInfo::makeChoice(const char* id, const char* name,
                                        std::vector<std::string>&& choices,
                                        std::int32_t defaultIndex) {
  ParameterInfo info;
  info.kind = ParameterKind::Choice;
  info.id = id != nullptr ? id : "";
  info.name = name != nullptr ? name : "";
  info.choices = std::move(choices);
  info.min = 0.0f;
  info.max = info.choices.empty() ? 0.0f : static_cast<float>(info.choices.size() - 1);
  info.defaultValue = static_cast<float>(defaultIndex);
  return info;
}

}  // namespace zql
