/*
 * Fills the host's pin and parameter records and answers its capability questions from what the
 * plug-in declares. Both fillers clear the whole record first, so a field left unset reaches the
 * host as 0.
 */
#include "vst2/PluginQueries.h"

#include <cstdio>
#include <cstring>

#include "vst2/BoundedCopy.h"

namespace zql::vst2 {

void fillPinProperties(vst::VstPinProperties& pin, const char* word, std::int32_t i,
                       std::int32_t channelCount) {
  std::memset(&pin, 0, sizeof(pin));
  // Labels count from one: index 0 gives "In 1" here and "In1" in the short form.
  std::snprintf(pin.label, sizeof(pin.label), "%s %d", word, i + 1);
  char shortLabel[32];
  std::snprintf(shortLabel, sizeof(shortLabel), "%s%d", word, i + 1);
  copyBounded(pin.shortLabel, shortLabel, sizeof(pin.shortLabel) - 1);
  // Of three channels, only index 0 is marked stereo: 1 is the right side of that pair and 2 has
  // no partner.
  const bool leftOfPair = i % 2 == 0 && i + 1 < channelCount;
  pin.flags = vst::kVstPinIsActive | (leftOfPair ? vst::kVstPinIsStereo : 0);
}

// Stepped parameters describe their steps in the normalized domain: hosts
// take integer bounds as the range of the values they pass to setParameter.
void fillParameterProperties(vst::VstParameterProperties& properties, const ParameterInfo& info) {
  std::memset(&properties, 0, sizeof(properties));
  // 63 and 7 leave room for the terminator in fields of 64 and 8 bytes.
  copyBounded(properties.label, info.name.c_str(), 63);
  copyBounded(properties.shortLabel, info.name.c_str(), 7);
  switch (info.kind) {
    case ParameterKind::Int:
    case ParameterKind::Choice: {
      const float span = info.max - info.min;
      // A range of 0 to 4 gives steps of 0.25; equal bounds give 1 instead of a division by zero.
      const float step = span != 0.0f ? 1.0f / span : 1.0f;
      properties.flags |= vst::kVstParameterUsesFloatStep;
      properties.stepFloat = step;
      properties.smallStepFloat = step;
      properties.largeStepFloat = step;
      break;
    }
    case ParameterKind::Bool:
      properties.flags |= vst::kVstParameterIsSwitch;
      break;
    default:
      break;
  }
}

// text must not be null, since strcmp reads it. The match is exact, and an unlisted text yields 0.
vst::VstIntPtr canDo(const Plugin& plugin, const char* text) {
  const auto is = [text](const char* word) { return std::strcmp(text, word) == 0; };
  const bool takesMidi = plugin.isInstrument || plugin.midiInput;
  if (is("receiveVstEvents") || is("receiveVstMidiEvent")) return takesMidi ? 1 : -1;
  if (is("sendVstEvents") || is("sendVstMidiEvent")) return plugin.midiOutput ? 1 : -1;
  if (is("receiveVstTimeInfo")) return 1;
  if (is("MPE") || is("zqlMPESettings")) return plugin.mpeEnabledParam >= 0 ? 1 : 0;
  if (is("bypass") || is("offline")) return -1;
  return 0;
}

}  // namespace zql::vst2
