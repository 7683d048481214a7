/*
 * Maps the plug-in's parameters and programs to the ids, descriptions and normalized values of VST
 * 3. Lookups by id go through declaredIndexOf first; the program change is tried only when that
 * gives -1. programAt and programNormalized are the two directions of one mapping, which the
 * controller, the block processing and the texts share. Nothing here is stored, so results follow
 * the plug-in's present state.
 */
#include "vst3/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vst3/Utf16.h"

namespace zql::vst3 {
namespace {

// VST 3 counts steps, not values: a choice of 4 entries has 3 steps, and 0 means continuous.
int32 stepCountOf(const zql::ParameterInfo& info) {
  switch (info.kind) {
    case ParameterKind::Choice:
      // Without the empty check, size() - 1 would wrap around.
      return info.choices.empty() ? 0 : static_cast<int32>(info.choices.size() - 1);
    case ParameterKind::Bool:
      return 1;
    case ParameterKind::Int:
      // A range of -12 to 12 gives 24 steps; fabs gives the same for a range declared from high to
      // low.
      return static_cast<int32>(std::lround(std::fabs(info.max - info.min)));
    case ParameterKind::Float:
      break;
  }
  return 0;
}

int32 flagsOf(const zql::ParameterInfo& info) {
  // An output is read-only and nothing else: its automatable mark and a choice's list flag are
  // left out.
  if (info.output) return ParameterInfo::kIsReadOnly;
  int32 flags = info.automatable ? ParameterInfo::kCanAutomate : ParameterInfo::kNoFlags;
  if (info.kind == ParameterKind::Choice) flags |= ParameterInfo::kIsList;
  return flags;
}

void describeDeclared(const Plugin& plugin, std::int32_t index, ParameterInfo& out) {
  const zql::ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(index)];
  out.id = static_cast<ParamID>(index);
  copyText(out.title, info.name.c_str());
  copyText(out.shortTitle, info.name.c_str());
  copyText(out.units, info.unit.c_str());
  out.stepCount = stepCountOf(info);
  const float start = clamp01(info.toNormalized(info.defaultValue));
  // NaN passes through the clamp, so a default that cannot be normalized is given as 0.
  out.defaultNormalizedValue = std::isnan(start) ? 0.0 : start;
  out.unitId = kRootUnitId;
  out.flags = flagsOf(info);
}

void describeProgramChange(const Plugin& plugin, ParameterInfo& out) {
  out.id = kProgramChangeId;
  copyText(out.title, "Program");
  copyText(out.shortTitle, "Program");
  copyText(out.units, "");
  // describeParameter comes here only with at least one program, so this is never negative: 16
  // programs give 15 steps, one gives 0.
  out.stepCount = plugin.numPrograms() - 1;
  out.defaultNormalizedValue = 0.0;
  out.unitId = kRootUnitId;
  out.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
}

}  // namespace

bool hasProgramChange(const Plugin& plugin) { return plugin.numPrograms() > 0; }

int32 parameterCount(const Plugin& plugin) {
  return plugin.numParameters() + (hasProgramChange(plugin) ? 1 : 0);
}

std::int32_t declaredIndexOf(const Plugin& plugin, ParamID id) {
  // ParamID is unsigned, so this one compare also turns away kProgramChangeId, which lies far
  // above the declared indices.
  if (id >= static_cast<ParamID>(plugin.numParameters())) return -1;
  return static_cast<std::int32_t>(id);
}

bool isKnownParameter(const Plugin& plugin, ParamID id) {
  return declaredIndexOf(plugin, id) >= 0 || (id == kProgramChangeId && hasProgramChange(plugin));
}

bool describeParameter(const Plugin& plugin, int32 index, ParameterInfo& out) {
  // Past the declared parameters this leaves only index numParameters(), and that only when there
  // are programs.
  if (index < 0 || index >= parameterCount(plugin)) return false;
  std::memset(&out, 0, sizeof(out));
  if (index < plugin.numParameters()) {
    describeDeclared(plugin, index, out);
  } else {
    describeProgramChange(plugin, out);
  }
  return true;
}

ParamValue toPlain(const Plugin& plugin, ParamID id, ParamValue normalized) {
  const std::int32_t index = declaredIndexOf(plugin, id);
  if (index >= 0) {
    return plugin.parameters[static_cast<std::size_t>(index)].toPlain(
        static_cast<float>(normalized));
  }
  if (id == kProgramChangeId && hasProgramChange(plugin)) return programAt(plugin, normalized);
  return normalized;
}

ParamValue toNormalized(const Plugin& plugin, ParamID id, ParamValue plain) {
  const std::int32_t index = declaredIndexOf(plugin, id);
  if (index >= 0) {
    return plugin.parameters[static_cast<std::size_t>(index)].toNormalized(
        static_cast<float>(plain));
  }
  if (id == kProgramChangeId && hasProgramChange(plugin)) {
    // Keeps NaN as NaN for every program count; with a single program the line below would turn it
    // into 0.
    if (std::isnan(plain)) return plain;
    const double last = plugin.numPrograms() - 1;
    // A single program makes last 0, and the test avoids dividing by it.
    return last > 0 ? std::clamp(plain, 0.0, last) / last : 0.0;
  }
  return plain;
}

std::int32_t programAt(const Plugin& plugin, ParamValue normalized) {
  const std::int32_t last = plugin.numPrograms() - 1;
  // Written as a negated compare so that NaN, like zero and negative values, selects program 0.
  if (last <= 0 || !(normalized > 0.0)) return 0;
  if (normalized >= 1.0) return last;
  // Rounds to the nearest program. With 5 programs last is 4: 0.6 gives 2.4 and program 2, 0.7
  // gives 2.8 and program 3. Values from programNormalized thus find their own program again
  // despite rounding errors.
  return static_cast<std::int32_t>(std::lround(normalized * last));
}

ParamValue programNormalized(const Plugin& plugin, std::int32_t program) {
  const std::int32_t last = plugin.numPrograms() - 1;
  if (last <= 0) return 0.0;
  return static_cast<ParamValue>(std::clamp(program, 0, last)) / last;
}

}  // namespace zql::vst3
