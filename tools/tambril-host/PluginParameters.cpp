/*
 * Gathers what a plug-in tells of its parameters and programs into plain lists. readParameters
 * first makes one entry for each index from the VST calls, then addDescriptor completes them from
 * the JSON document that describePlugin fetches. Without a document that parses, the entries keep
 * empty ids and kinds and the default range, and remain usable by name.
 */
#include "tools/tambril-host/PluginParameters.h"

#include "tools/tambril-host/JsonValue.h"

namespace zqlhostcli {

using zqlvst2hosting::Host;
namespace {

// A missing member and one of another type give the same empty text, so callers need no check of
// their own.
std::string textOf(const JsonValue* value) {
  return value != nullptr && value->type == JsonValue::Type::String ? value->text : std::string();
}

double numberOf(const JsonValue* value, double otherwise) {
  return value != nullptr && value->type == JsonValue::Type::Number ? value->number : otherwise;
}

// Fills ids, kinds, ranges and choices from the descriptor's "params".
void addDescriptor(const JsonValue& document, std::vector<ParameterEntry>& entries) {
  const JsonValue* params = document.find("params");
  if (params == nullptr || params->type != JsonValue::Type::Array) return;
  for (const JsonValue& param : params->items) {
    const double index = numberOf(param.find("index"), -1.0);
    // The range is checked as a double, before the cast, which is undefined for values that do not
    // fit. A missing index reads as -1 and is skipped.
    if (index < 0.0 || index >= static_cast<double>(entries.size())) continue;
    ParameterEntry& entry = entries[static_cast<std::size_t>(index)];
    entry.id = textOf(param.find("id"));
    entry.kind = textOf(param.find("kind"));
    // A bound that the document leaves out keeps its default, 0 for min and 1 for max.
    entry.min = numberOf(param.find("min"), entry.min);
    entry.max = numberOf(param.find("max"), entry.max);
    if (const JsonValue* choices = param.find("choices");
        choices != nullptr && choices->type == JsonValue::Type::Array) {
      for (const JsonValue& choice : choices->items) entry.choices.push_back(textOf(&choice));
    }
  }
}

}  // namespace

std::string describePlugin(Host& host) {
  const char* text = nullptr;
  const vst::VstIntPtr length =
      host.dispatch(vst::effVendorSpecific, kToolsRequestIndex, kToolsDescribe, &text);
  if (length <= 0 || text == nullptr) return {};
  // The plug-in sets text to its own characters and returns their number; the copy frees the
  // caller from how long that buffer lives.
  return std::string(text, static_cast<std::size_t>(length));
}

std::vector<ParameterEntry> readParameters(Host& host) {
  std::vector<ParameterEntry> entries;
  if (host.effect() == nullptr) return entries;
  for (vst::VstInt32 i = 0; i < host.effect()->numParams; ++i) {
    ParameterEntry entry;
    entry.index = i;
    entry.name = host.parameterName(i);
    entry.automatable = host.dispatch(vst::effCanBeAutomated, i) != 0;
    // Entries go in by rising index, so position and index agree; addDescriptor relies on this.
    entries.push_back(std::move(entry));
  }
  if (const auto document = parseJson(describePlugin(host))) addDescriptor(*document, entries);
  return entries;
}

std::vector<ProgramEntry> readPrograms(Host& host) {
  std::vector<ProgramEntry> programs;
  if (host.effect() == nullptr) return programs;
  for (vst::VstInt32 i = 0; i < host.effect()->numPrograms; ++i) {
    programs.push_back({i, host.programName(i)});
  }
  return programs;
}

}  // namespace zqlhostcli
