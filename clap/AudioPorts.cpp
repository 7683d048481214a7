/*
 * Answers a host's audio port queries from the channel counts of the plug-in. The two callbacks in
 * the extension table find the instance behind the host's record and turn null pointers away, then
 * hand over to functions that need the traits alone.
 */
#include "clap/AudioPorts.h"

#include <cstring>

#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace zql::clap {
namespace {

std::int32_t channels(const PluginTraits& traits, bool input) {
  return input ? traits.numInputs : traits.numOutputs;
}

// Any count but one or two leaves the port without a type, as null.
const char* portType(std::int32_t channelCount) {
  if (channelCount == 2) return kPortStereo;
  if (channelCount == 1) return kPortMono;
  return nullptr;
}

std::uint32_t count(const Plugin* plugin, bool input) {
  Instance* instance = instanceOf(plugin);
  return instance != nullptr ? audioPortCount(instance->plugin(), input) : 0;
}

bool get(const Plugin* plugin, std::uint32_t index, bool input, AudioPortInfo* info) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || info == nullptr) return false;
  return describeAudioPort(instance->plugin(), index, input, *info);
}

}  // namespace

std::uint32_t audioPortCount(const PluginTraits& traits, bool input) {
  return channels(traits, input) > 0 ? 1 : 0;
}

bool describeAudioPort(const PluginTraits& traits, std::uint32_t index, bool input,
                       AudioPortInfo& info) {
  // A direction without channels has a count of 0, so even index 0 is refused there.
  if (index >= audioPortCount(traits, input)) return false;
  // Clearing the whole record first also ends the name with a zero, because the copy below leaves
  // the last byte alone.
  info = AudioPortInfo{};
  info.id = kMainPortId;
  std::strncpy(info.name, input ? "Main In" : "Main Out", sizeof(info.name) - 1);
  info.flags = kAudioPortIsMain;
  info.channel_count = static_cast<std::uint32_t>(channels(traits, input));
  info.port_type = portType(channels(traits, input));
  // Input and output share one port id, so the pair names itself: 2 in and 2 out give kMainPortId,
  // 0 in and 2 out give kInvalidId.
  const bool paired = traits.numInputs == traits.numOutputs;
  info.in_place_pair = paired ? kMainPortId : kInvalidId;
  return true;
}

const PluginAudioPorts kAudioPortsExtension{count, get};

}  // namespace zql::clap
