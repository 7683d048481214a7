/*
 * Loads one plug-in into a Host and writes a summary, its parameters and its programs as text
 * tables. Channel counts, flags, version and delay come from the plug-in's AEffect record, while
 * names, category and parameter texts are asked for through the Host. The helpers turn raw values
 * into text and mostly keep the number beside the readable form, so an unfamiliar value still
 * shows. Nothing is read before load has succeeded and open has been called.
 */
#include "tools/tambril-host/InfoCommand.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/common/TextTable.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqlhostcli {

using zqltools::TextTable;
using zqlvst2hosting::Host;
namespace {

constexpr std::string_view kNotReported = "(not reported)";

struct NamedFlag {
  vst::VstInt32 bit;
  const char* name;
};

// flagsText prints the names in this order, and a bit without an entry here shows up as "other".
constexpr std::array<NamedFlag, 6> kFlagNames = {{
    {vst::effFlagsHasEditor, "hasEditor"},
    {vst::effFlagsCanReplacing, "canReplacing"},
    {vst::effFlagsProgramChunks, "programChunks"},
    {vst::effFlagsIsSynth, "isSynth"},
    {vst::effFlagsNoSoundInStop, "noSoundInStop"},
    {vst::effFlagsCanDoubleReplacing, "canDoubleReplacing"},
}};

std::string orNotReported(std::string text) {
  return text.empty() ? std::string(kNotReported) : text;
}

// Four-character code, most significant byte first; unprintable bytes as '.'.
std::string fourCharCode(vst::VstInt32 id) {
  // Starting at the top byte, 0x41620031 gives "Ab.1": the zero byte is unprintable and becomes a
  // dot.
  std::string code;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
    code += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
  }
  return code;
}

// The raw number comes first, then the names: 17 has bits 1 and 16 set and gives "17 (hasEditor,
// canReplacing)". With no bit set the result is a plain "0".
std::string flagsText(vst::VstInt32 flags) {
  std::string names;
  vst::VstInt32 known = 0;
  for (const auto& flag : kFlagNames) {
    known |= flag.bit;
    if ((flags & flag.bit) == 0) continue;
    if (!names.empty()) names += ", ";
    names += flag.name;
  }
  // However many bits lie outside the table, they add one "other"; the leading number still tells
  // them apart.
  if ((flags & ~known) != 0) {
    if (!names.empty()) names += ", ";
    names += "other";
  }
  return std::to_string(flags) + (names.empty() ? "" : " (" + names + ")");
}

std::string categoryText(vst::VstIntPtr category) {
  switch (category) {
    case vst::kPlugCategUnknown:
      return "0 (unknown)";
    case vst::kPlugCategEffect:
      return "1 (effect)";
    case vst::kPlugCategSynth:
      return "2 (instrument)";
    default:
      // Categories other than these three are shown by number alone.
      return std::to_string(category);
  }
}

std::string normalized(float value) {
  std::array<char, 32> text{};
  // Four decimals, so 0.5 gives "0.5000". snprintf never writes past the array and ends the text
  // with a zero even when it has to cut it.
  std::snprintf(text.data(), text.size(), "%.4f", static_cast<double>(value));
  return text.data();
}

void printParameters(Host& host, std::ostream& out) {
  const vst::VstInt32 count = host.effect()->numParams;
  out << "\nParameters (" << count << ")\n";
  TextTable table({{"#", TextTable::Align::Right},
                   {"Name"},
                   {"Display"},
                   {"Unit"},
                   {"Value", TextTable::Align::Right},
                   {"Automatable"}});
  for (vst::VstInt32 i = 0; i < count; ++i) {
    // The cells must stay in the order of the columns above. Display and Unit are the plug-in's
    // own texts, while Value is the raw number behind them.
    table.addRow({std::to_string(i), host.parameterName(i), host.parameterDisplay(i),
                  host.parameterLabel(i), normalized(host.getParameter(i)),
                  host.dispatch(vst::effCanBeAutomated, i) != 0 ? "yes" : "no"});
  }
  table.print(out, "  ");
}

void printPrograms(Host& host, std::ostream& out) {
  const vst::VstInt32 count = host.effect()->numPrograms;
  out << "\nPrograms (" << count << ")\n";
  TextTable table({{"#", TextTable::Align::Right}, {"Name"}});
  for (vst::VstInt32 i = 0; i < count; ++i) {
    table.addRow({std::to_string(i), host.programName(i)});
  }
  table.print(out, "  ");
}

}  // namespace

int runInfo(const std::string& path, std::ostream& out, std::ostream& err) {
  Host host;
  if (!host.load(path)) {
    err << "tambril-host: cannot load " << path << ": " << host.error() << '\n';
    return 1;
  }
  host.open();
  // effect is dereferenced only here, after load returned true. The record belongs to the loaded
  // plug-in, so this reference must not be used beyond the life of host.
  const vst::AEffect& effect = *host.effect();

  // Two columns without titles, so the summary prints without a header line.
  TextTable summary({{}, {}});
  summary.addRow({"Library", path});
  summary.addRow({"Name", orNotReported(host.effectName())});
  summary.addRow({"Vendor", orNotReported(host.vendorString())});
  summary.addRow({"Product", orNotReported(host.productString())});
  summary.addRow({"Unique ID",
                  std::to_string(effect.uniqueID) + " ('" + fourCharCode(effect.uniqueID) + "')"});
  summary.addRow({"Version", std::to_string(effect.version)});
  summary.addRow({"VST version", std::to_string(host.dispatch(vst::effGetVstVersion))});
  summary.addRow({"Category", categoryText(host.dispatch(vst::effGetPlugCategory))});
  summary.addRow({"Inputs", std::to_string(effect.numInputs)});
  summary.addRow({"Outputs", std::to_string(effect.numOutputs)});
  summary.addRow({"Flags", flagsText(effect.flags)});
  summary.addRow({"Initial delay", std::to_string(effect.initialDelay) + " samples"});
  summary.print(out);

  printParameters(host, out);
  printPrograms(host, out);
  return 0;
}

}  // namespace zqlhostcli
