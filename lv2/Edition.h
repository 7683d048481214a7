// What an LV2 library adds to its plug-in's own declarations: the URI, the
// control ports and how each block's read-only outputs are read. Each LV2
// library defines edition() once, beside its createPluginInstance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/Plugin.h"

namespace zql::lv2 {

struct ControlPort {
  const char* symbol;
  std::int32_t parameter;  // index into Plugin::parameters: name, range, default, unit
  bool output;
};

struct Edition {
  const char* uri;
  std::span<const ControlPort> controls;
  // Audio thread, after each block: the value of output control `control`.
  float (*outputValue)(Plugin& plugin, std::size_t control);
  // Build time: labels of the values 0, 1, ... of an output control that
  // stands for texts; empty for a plain number.
  std::vector<std::string> (*outputLabels)(Plugin& plugin, std::size_t control);
};

const Edition& edition();

}  // namespace zql::lv2
