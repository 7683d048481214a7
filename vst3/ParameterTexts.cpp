/*
 * Converts between normalized values and the texts a user reads or types. Declared parameters
 * leave the wording to the plug-in and its parameter info, while the program change uses program
 * names.
 */
#include "vst3/ParameterTexts.h"

#include "vst3/ParameterTable.h"

namespace zql::vst3 {

bool parameterText(Plugin& plugin, ParamID id, ParamValue normalized, std::string& out) {
  const std::int32_t index = declaredIndexOf(plugin, id);
  if (index >= 0) {
    const zql::ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(index)];
    // valueText takes the plain value, so the normalized one is converted first.
    out = plugin.valueText(index, info.toPlain(static_cast<float>(normalized)));
    return true;
  }
  if (id != kProgramChangeId || !hasProgramChange(plugin)) return false;
  out = plugin.programs[static_cast<std::size_t>(programAt(plugin, normalized))].name;
  return true;
}

bool parameterValueOfText(const Plugin& plugin, ParamID id, const char* text,
                          ParamValue& normalized) {
  if (text == nullptr) return false;
  const std::int32_t index = declaredIndexOf(plugin, id);
  if (index >= 0) {
    const zql::ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(index)];
    float value = 0.0f;
    if (!info.normalizedFromText(text, value)) return false;
    normalized = value;
    return true;
  }
  if (id != kProgramChangeId || !hasProgramChange(plugin)) return false;
  for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
    // The name must match exactly, including case. When two programs share a name, the first one
    // is taken.
    if (plugin.programs[static_cast<std::size_t>(p)].name == text) {
      normalized = programNormalized(plugin, p);
      return true;
    }
  }
  return false;
}

}  // namespace zql::vst3
