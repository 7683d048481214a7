// What a host can learn about a plug-in's parameters: names from the VST 2.4
// opcodes, and identifiers, ranges and choices from the plug-in's descriptor
// document when it answers that request.
#pragma once

#include <string>
#include <vector>

#include "tools/vst2hosting/VstHost.h"

namespace zqlhostcli {

// effVendorSpecific index of the descriptor request, the characters Z Q l s.
constexpr vst::VstInt32 kToolsRequestIndex = 0x5A516C73;
constexpr vst::VstIntPtr kToolsDescribe = 1;

struct ParameterEntry {
  int index = 0;
  std::string name;
  bool automatable = true;  // false: a read-only display
  // From the descriptor; empty id and kind when the plug-in gives none.
  std::string id;
  std::string kind;  // "float", "int", "bool" or "choice"
  double min = 0.0;
  double max = 1.0;
  std::vector<std::string> choices;
};

struct ProgramEntry {
  int index = 0;
  std::string name;
};

// The descriptor document, or empty when the plug-in does not answer.
std::string describePlugin(zqlvst2hosting::Host& host);

std::vector<ParameterEntry> readParameters(zqlvst2hosting::Host& host);
std::vector<ProgramEntry> readPrograms(zqlvst2hosting::Host& host);

}  // namespace zqlhostcli
