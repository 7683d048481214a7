// --set NAME=VALUE and --program P of the render command: finding the
// parameter or program the user means and applying it in plain units.
#pragma once

#include <string>
#include <vector>

#include "tools/tambril-host/PluginParameters.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqlhostcli {

struct Assignment {
  std::string name;
  std::string value;
};

// "gain=3" gives {"gain", "3"}; false without a name or an '='.
bool parseAssignment(const std::string& text, Assignment& out);

// The parameter an assignment names: its id, or else its name, ignoring
// case. Null when none matches.
const ParameterEntry* findParameter(const std::vector<ParameterEntry>& parameters,
                                    const std::string& name);

// The text to hand the plug-in for a value in plain units: a choice name is
// given the plug-in's own spelling. Empty, with error, when the value cannot
// be one of the parameter's; note tells of a value outside the range.
std::string plainText(const ParameterEntry& parameter, const std::string& value, std::string& error,
                      std::string& note);

// Applies one assignment through effString2Parameter. False, with error,
// when it names no parameter, a read-only one, or a value it cannot take.
bool applyAssignment(zqlvst2hosting::Host& host, const std::vector<ParameterEntry>& parameters,
                     const Assignment& assignment, std::string& error, std::string& note);

// A program by number (as `info` lists them) or by name, ignoring case; -1
// when none matches.
int findProgram(const std::vector<ProgramEntry>& programs, const std::string& text);

}  // namespace zqlhostcli
