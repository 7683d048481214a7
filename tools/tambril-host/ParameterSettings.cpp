/*
 * Turns what the user typed into changes on a Host. parseAssignment splits the text, and
 * applyAssignment finds the parameter, lets plainText check the value against what the descriptor
 * says and hands the result to the plug-in as text. A failure fills error and stops the
 * assignment, while note is only a remark and the value is still passed on. findProgram only looks
 * a program up and leaves selecting it to the caller.
 */
#include "tools/tambril-host/ParameterSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace zqlhostcli {

using zqlvst2hosting::Host;
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  // tolower is defined only for unsigned char values and EOF, hence the casts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Blank text ends here, so the search for the last character below always finds one.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string listOf(const std::vector<std::string>& names) {
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

bool parseAssignment(const std::string& text, Assignment& out) {
  // The first '=' splits, so "a=b=c" gives name "a" and value "b=c". An empty value passes here
  // and is refused later by plainText.
  const auto equals = text.find('=');
  if (equals == std::string::npos) return false;
  out.name = trimmed(text.substr(0, equals));
  out.value = trimmed(text.substr(equals + 1));
  return !out.name.empty();
}

const ParameterEntry* findParameter(const std::vector<ParameterEntry>& parameters,
                                    const std::string& name) {
  // Ids get a full pass before names, so an id further down the list wins over an equal name
  // higher up. The result points into the caller's vector and lasts only as long as that is
  // unchanged.
  for (const auto& parameter : parameters) {
    if (!parameter.id.empty() && sameIgnoringCase(parameter.id, name)) return &parameter;
  }
  for (const auto& parameter : parameters) {
    if (sameIgnoringCase(parameter.name, name)) return &parameter;
  }
  return nullptr;
}

std::string plainText(const ParameterEntry& parameter, const std::string& value, std::string& error,
                      std::string& note) {
  if (value.empty()) {
    error = parameter.name + " needs a value";
    return {};
  }
  if (!parameter.choices.empty()) {
    for (const auto& choice : parameter.choices) {
      if (sameIgnoringCase(choice, value)) return choice;
    }
    error = "'" + value + "' is not a choice of " + parameter.name + " (" +
            listOf(parameter.choices) + ")";
    return {};
  }
  if (parameter.kind.empty()) return value;  // no descriptor: the plug-in reads it
  // "ON" becomes "on". Other text for a bool goes on to the number check.
  if (parameter.kind == "bool" &&
      (sameIgnoringCase(value, "on") || sameIgnoringCase(value, "off"))) {
    return sameIgnoringCase(value, "on") ? "on" : "off";
  }
  char* end = nullptr;
  const double plain = std::strtod(value.c_str(), &end);
  // Only text that does not begin with a number is refused: "3 dB" reads as 3, and the whole text
  // is returned.
  if (end == value.c_str()) {
    error = parameter.name + " takes a number, not '" + value + "'";
    return {};
  }
  // This fills note and leaves the value as it was typed.
  if (plain < parameter.min || plain > parameter.max) {
    note = parameter.name + ": " + value + " is outside " + number(parameter.min) + " to " +
           number(parameter.max) + "; the nearest end is used";
  }
  return value;
}

bool applyAssignment(Host& host, const std::vector<ParameterEntry>& parameters,
                     const Assignment& assignment, std::string& error, std::string& note) {
  const ParameterEntry* parameter = findParameter(parameters, assignment.name);
  if (parameter == nullptr) {
    std::vector<std::string> known;
    for (const auto& entry : parameters) {
      // Read-only parameters are left out of the list, since an assignment to them would be
      // refused below.
      if (entry.automatable) known.push_back(entry.id.empty() ? entry.name : entry.id);
    }
    error = "no parameter '" + assignment.name + "' (parameters: " + listOf(known) + ")";
    return false;
  }
  if (!parameter->automatable) {
    error = parameter->name + " is a read-only display";
    return false;
  }
  std::string text = plainText(*parameter, assignment.value, error, note);
  // Empty text can only mean failure here, because plainText refuses an empty value and otherwise
  // returns text that is not empty.
  if (text.empty()) return false;
  // The opcode takes a writable pointer, so text is a string that is not const. A result of 0
  // means the plug-in refused the text.
  if (host.dispatch(vst::effString2Parameter, parameter->index, 0, text.data()) == 0) {
    error = "the plug-in does not take '" + assignment.value + "' for " + parameter->name;
    return false;
  }
  return true;
}

int findProgram(const std::vector<ProgramEntry>& programs, const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  // The text counts as a number only when from_chars consumes all of it: "12 Strings" is looked up
  // as a name, but "12" is a number even if a program bears that name. A number outside the list
  // gives -1 without trying the names.
  if (const auto result = std::from_chars(text.data(), end, number);
      !text.empty() && result.ec == std::errc() && result.ptr == end) {
    return number >= 0 && number < static_cast<int>(programs.size()) ? number : -1;
  }
  for (const auto& program : programs) {
    if (sameIgnoringCase(program.name, text)) return program.index;
  }
  return -1;
}

}  // namespace zqlhostcli
