// The invariants every fuzz target checks, and what they compare against.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/Plugin.h"

namespace zqlfuzz {

// A broken invariant is a finding: report it and abort, so that the
// fuzzer keeps the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Every value cell within 0..1 (so never NaN).
inline void requireCellsValid(const zql::Plugin& plugin) {
  for (const auto& cell : plugin.values) {
    const float v = cell->load(std::memory_order_relaxed);
    require(v >= 0.0f && v <= 1.0f, "value cell outside 0..1 or NaN");
  }
}

// The cells bit for bit, resetPending and the current program.
struct Snapshot {
  std::vector<std::uint32_t> cells;
  bool resetPending = false;
  std::int32_t currentProgram = 0;

  // onlyAutomatable leaves out the displays the plug-in writes itself,
  // which its own thread may change at any time once it runs.
  static Snapshot of(const zql::Plugin& plugin, bool onlyAutomatable = false) {
    Snapshot s;
    for (std::size_t i = 0; i < plugin.values.size(); ++i) {
      const bool skip = onlyAutomatable && !plugin.parameters[i].automatable;
      s.cells.push_back(
          skip ? 0u
               : std::bit_cast<std::uint32_t>(plugin.values[i]->load(std::memory_order_relaxed)));
    }
    s.resetPending = plugin.resetPending.load(std::memory_order_acquire);
    s.currentProgram = plugin.currentProgram;
    return s;
  }
  bool operator==(const Snapshot&) const = default;
};

// Every cell back at its parameter's default, nothing pending.
inline void restoreDefaults(zql::Plugin& plugin) {
  for (std::size_t i = 0; i < plugin.parameters.size(); ++i) {
    const zql::ParameterInfo& info = plugin.parameters[i];
    const float normalized = info.toNormalized(info.defaultValue);
    plugin.values[i]->store(normalized >= 0.0f && normalized <= 1.0f ? normalized : 0.0f,
                            std::memory_order_relaxed);
  }
  plugin.resetPending.store(false, std::memory_order_release);
  plugin.currentProgram = 0;
}

}  // namespace zqlfuzz
