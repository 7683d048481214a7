/*
 * Turns a parameter declaration into the record, texts and numbers that a CLAP host reads, and a
 * host's text back into a value. Whether the parameter is an output and whether it has labels
 * decide its flags, range, default and text. Parameters are found by index without a bounds check
 * here, so callers must pass an index below the parameter count.
 */
#include "clap/ParameterDescription.h"

#include <cmath>

#include "framework/TextCopy.h"

namespace zql::clap {

namespace {

bool labelled(const ParameterInfo& info) { return !info.labels().empty(); }

}  // namespace

std::uint32_t parameterFlags(const ParameterInfo& info) {
  std::uint32_t flags = 0;
  // Every kind but Float moves in whole steps.
  if (info.kind != ParameterKind::Float) flags |= kParamIsStepped;
  if (labelled(info)) flags |= kParamIsEnum;
  if (info.output) {
    flags |= kParamIsReadonly;
  } else if (info.automatable) {
    flags |= kParamIsAutomatable;
  }
  return flags;
}

void describeParameter(const ParameterInfo& info, std::uint32_t index, ParamInfo& out) {
  out = ParamInfo{};
  out.id = index;
  out.flags = parameterFlags(info);
  out.cookie = nullptr;
  copyText(out.name, sizeof(out.name), info.name.c_str());
  copyText(out.module, sizeof(out.module), "");
  out.min_value = info.min;
  // A labelled output reports the index of its label.
  out.max_value =
      info.output && labelled(info) ? static_cast<double>(info.labels().size() - 1) : info.max;
  // An output is not set by the host, so its minimum stands in as the default.
  out.default_value = info.output ? info.min : info.defaultValue;
}

std::string parameterText(zql::Plugin& plugin, std::uint32_t index, double value) {
  const ParameterInfo& info = plugin.parameters[index];
  const auto plain = static_cast<float>(value);
  if (info.output && !info.valueLabels.empty()) {
    // Rounding comes before the range check: 1.6 gives label 2, and with three labels 2.5 becomes
    // 3 and falls through to the plug-in's text.
    const double whole = std::round(value);
    if (whole >= 0.0 && whole < static_cast<double>(info.valueLabels.size())) {
      return info.valueLabels[static_cast<std::size_t>(whole)];
    }
  }
  return plugin.valueText(static_cast<std::int32_t>(index), plain);
}

double idleOutputValue(zql::Plugin& plugin, std::uint32_t index) {
  const auto p = static_cast<std::int32_t>(index);
  const std::vector<std::string>& labels = plugin.parameters[index].labels();
  if (!labels.empty()) {
    const std::string text = plugin.displayText(p);
    // The first matching label wins; when none matches, the plain value is returned.
    for (std::size_t label = 0; label < labels.size(); ++label) {
      if (labels[label] == text) return static_cast<double>(label);
    }
  }
  return plugin.getParameterPlain(p);
}

bool parameterValue(const ParameterInfo& info, const char* text, double& value) {
  float normalized = 0.0f;
  if (!info.normalizedFromText(text, normalized)) return false;
  // Written only once the text is accepted, so a refusal leaves the caller's value as it was.
  value = info.toPlain(normalized);
  return true;
}

}  // namespace zql::clap
