// clapinfo FILE.clap: what a CLAP host reads of a plug-in file: the
// descriptor, the audio ports, the parameters with their texts, the factory
// presets and the size of the saved state.
#include <dlfcn.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "clap/abi/ClapInterface.h"
#include "tools/common/TextTable.h"

namespace {

using namespace zql::clap;
using zqltools::TextTable;

// Answers null for every extension, so the plug-in must get by on the bare host record.
const void* noExtension(const Host*, const char*) { return nullptr; }
void noRequest(const Host*) {}

// host_data is null because none of the callbacks needs any state.
const Host kHost{kVersion, nullptr,     "clapinfo", "",        "",
                 "1",      noExtension, noRequest,  noRequest, noRequest};

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1000000 gives
// "1e+06". The longest result fits well within 32 bytes.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

std::string flagWords(std::uint32_t flags) {
  std::string words;
  // Words come out in the order of the calls below, joined by commas: a stepped, automatable
  // parameter gives "stepped,automatable". Bits without a call here are not shown.
  const auto add = [&](std::uint32_t flag, const char* word) {
    if ((flags & flag) == 0) return;
    if (!words.empty()) words += ",";
    words += word;
  };
  add(kParamIsStepped, "stepped");
  add(kParamIsEnum, "enum");
  add(kParamIsAutomatable, "automatable");
  add(kParamIsReadonly, "read-only");
  add(kParamIsHidden, "hidden");
  return words;
}

void printPorts(const Plugin& plugin) {
  const auto* ports =
      static_cast<const PluginAudioPorts*>(plugin.get_extension(&plugin, kExtAudioPorts));
  // The extension is optional; without it the whole section, heading included, is left out.
  if (ports == nullptr) return;
  std::cout << "\nAudio ports\n";
  TextTable table({{"Side"},
                   {"Id", TextTable::Align::Right},
                   {"Name"},
                   {"Channels", TextTable::Align::Right},
                   {"Type"},
                   {"Main"}});
  // Inputs and outputs are numbered separately, each from 0, so the index needs the side to name a
  // port.
  for (const bool input : {true, false}) {
    for (std::uint32_t i = 0; i < ports->count(&plugin, input); ++i) {
      AudioPortInfo info{};
      if (!ports->get(&plugin, i, input, &info)) continue;
      // port_type may be null for a port without a declared type, and a std::string cannot be
      // built from null.
      table.addRow({input ? "in" : "out", std::to_string(info.id), info.name,
                    std::to_string(info.channel_count),
                    info.port_type != nullptr ? info.port_type : "",
                    (info.flags & kAudioPortIsMain) != 0 ? "yes" : "no"});
    }
  }
  table.print(std::cout, "  ");
}

void printParameters(const Plugin& plugin) {
  const auto* params = static_cast<const PluginParams*>(plugin.get_extension(&plugin, kExtParams));
  if (params == nullptr) return;
  // Parameters are walked by index, but values and texts are asked for by info.id; the two numbers
  // need not agree.
  const std::uint32_t count = params->count(&plugin);
  std::cout << "\nParameters (" << count << ")\n";
  TextTable table({{"Id", TextTable::Align::Right},
                   {"Name"},
                   {"Min", TextTable::Align::Right},
                   {"Max", TextTable::Align::Right},
                   {"Default", TextTable::Align::Right},
                   {"Value", TextTable::Align::Right},
                   {"Text"},
                   {"Flags"}});
  for (std::uint32_t i = 0; i < count; ++i) {
    ParamInfo info{};
    // A parameter that gives no info is skipped, so the table can have fewer rows than the count
    // in the heading.
    if (!params->get_info(&plugin, i, &info)) continue;
    double value = 0.0;
    params->get_value(&plugin, info.id, &value);
    // Starts empty, so the column stays blank if the plug-in writes no text.
    char text[kNameSize] = "";
    params->value_to_text(&plugin, info.id, value, text, sizeof(text));
    table.addRow({std::to_string(info.id), info.name, number(info.min_value),
                  number(info.max_value), number(info.default_value), number(value), text,
                  flagWords(info.flags)});
  }
  table.print(std::cout, "  ");
}

// Collects what the provider announces; the receiver's callbacks reach it through receiver_data.
struct Presets {
  std::vector<std::string> names;
};

bool beginPreset(const PresetDiscoveryMetadataReceiver* receiver, const char* name, const char*) {
  // Copies the name, so the list can still be printed after the provider is destroyed. Returning
  // true asks the provider to go on with the next preset.
  static_cast<Presets*>(receiver->receiver_data)->names.emplace_back(name != nullptr ? name : "");
  return true;
}
// The receiver's other callbacks do nothing, but a provider may call them without checking for
// null, so each slot gets a function.
void ignoreError(const PresetDiscoveryMetadataReceiver*, std::int32_t, const char*) {}
void ignoreId(const PresetDiscoveryMetadataReceiver*, const UniversalPluginId*) {}
void ignoreText(const PresetDiscoveryMetadataReceiver*, const char*) {}
void ignoreFlags(const PresetDiscoveryMetadataReceiver*, std::uint32_t) {}
void ignoreTimes(const PresetDiscoveryMetadataReceiver*, std::uint64_t, std::uint64_t) {}
void ignorePair(const PresetDiscoveryMetadataReceiver*, const char*, const char*) {}
// Providers declare their locations and file types to the indexer during init; accepting all of
// them lets that init go on.
bool acceptLocation(const PresetDiscoveryIndexer*, const PresetDiscoveryLocation*) { return true; }
bool acceptFiletype(const PresetDiscoveryIndexer*, const PresetDiscoveryFiletype*) { return true; }
bool acceptSoundpack(const PresetDiscoveryIndexer*, const PresetDiscoverySoundpack*) {
  return true;
}
const void* noIndexerExtension(const PresetDiscoveryIndexer*, const char*) { return nullptr; }

void printPresets(const PluginEntry& entry) {
  const auto* factory =
      static_cast<const PresetDiscoveryFactory*>(entry.get_factory(kPresetDiscoveryFactoryId));
  if (factory == nullptr || factory->count(factory) == 0) return;
  // Reads the first provider only.
  const PresetDiscoveryProviderDescriptor* descriptor = factory->get_descriptor(factory, 0);
  // The provider may keep this pointer until it is destroyed, so the indexer must live as long;
  // here both end within this function.
  const PresetDiscoveryIndexer indexer{
      kVersion,        "clapinfo",        "", "", "1", nullptr, acceptFiletype, acceptLocation,
      acceptSoundpack, noIndexerExtension};
  const PresetDiscoveryProvider* provider = factory->create(factory, &indexer, descriptor->id);
  if (provider == nullptr) return;
  Presets presets;
  // Filled by position. ignoreText serves four slots that share one signature.
  const PresetDiscoveryMetadataReceiver receiver{&presets,    ignoreError, beginPreset, ignoreId,
                                                 ignoreText,  ignoreFlags, ignoreText,  ignoreText,
                                                 ignoreTimes, ignoreText,  ignorePair};
  if (provider->init(provider)) {
    // The plug-in location kind means presets built into the plug-in itself, so there is no path
    // to pass and the location is null.
    provider->get_metadata(provider, kPresetLocationPlugin, nullptr, &receiver);
  }
  // Needed after a failed init too, since create has already succeeded.
  provider->destroy(provider);
  std::cout << "\nFactory presets (" << presets.names.size() << ", provider " << descriptor->id
            << ")\n";
  TextTable table({{"Key", TextTable::Align::Right}, {"Name"}});
  for (std::size_t i = 0; i < presets.names.size(); ++i) {
    // The key shown is the preset's position in the order announced, counted from 0.
    table.addRow({std::to_string(i), presets.names[i]});
  }
  table.print(std::cout, "  ");
}

// Stores nothing and claims to have taken every byte, so the plug-in sees no short write. Writes
// of 16 and 400 bytes leave 416 in the counter.
std::int64_t countBytes(const OStream* stream, const void*, std::uint64_t size) {
  *static_cast<std::uint64_t*>(stream->ctx) += size;
  return static_cast<std::int64_t>(size);
}

void printStateSize(const Plugin& plugin) {
  const auto* state = static_cast<const PluginState*>(plugin.get_extension(&plugin, kExtState));
  if (state == nullptr) return;
  std::uint64_t bytes = 0;
  const OStream stream{&bytes, countBytes};
  // A failed save prints nothing, as the bytes counted until then would not be the size of a whole
  // state.
  if (state->save(&plugin, &stream)) std::cout << "\nState          " << bytes << " bytes\n";
}

int describe(const char* path) {
  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a later call;
  // RTLD_LOCAL keeps the plug-in's symbols from serving other libraries.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::cerr << "clapinfo: " << dlerror() << "\n";
    return 1;
  }
  const auto* entry = static_cast<const PluginEntry*>(dlsym(library, kEntrySymbol));
  // The order matters: the version is read only from an entry that exists, and init runs only when
  // the version fits. From a successful init on, each way out calls deinit.
  if (entry == nullptr || !versionIsCompatible(entry->clap_version) || !entry->init(path)) {
    std::cerr << "clapinfo: " << path << " has no usable clap_entry\n";
    return 1;
  }
  const auto* factory = static_cast<const PluginFactory*>(entry->get_factory(kPluginFactoryId));
  const PluginDescriptor* d =
      factory != nullptr ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (d == nullptr) {
    std::cerr << "clapinfo: no plug-in in " << path << "\n";
    entry->deinit();
    return 1;
  }
  std::string features;
  // The list ends with a null pointer, and the list itself may be null. "a" and "b" become "a b".
  for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f) {
    features += features.empty() ? *f : std::string(" ") + *f;
  }
  std::cout << "File           " << path << "\n"
            << "CLAP version   " << entry->clap_version.major << "." << entry->clap_version.minor
            << "." << entry->clap_version.revision << "\n"
            << "Plug-ins       " << factory->get_plugin_count(factory) << "\n"
            << "Id             " << d->id << "\n"
            << "Name           " << d->name << "\n"
            << "Vendor         " << d->vendor << "\n"
            << "Version        " << d->version << "\n"
            << "Features       " << features << "\n";
  const Plugin* plugin = factory->create_plugin(factory, &kHost, d->id);
  // Extensions are asked for only after init has succeeded.
  if (plugin != nullptr && plugin->init(plugin)) {
    const auto* latency =
        static_cast<const PluginLatency*>(plugin->get_extension(plugin, kExtLatency));
    if (latency != nullptr) std::cout << "Latency        " << latency->get(plugin) << " frames\n";
    printPorts(*plugin);
    printParameters(*plugin);
    printStateSize(*plugin);
  }
  // An instance whose init failed must still be destroyed.
  if (plugin != nullptr) plugin->destroy(plugin);
  // Presets come from the entry's own factory and need no instance, but they must be read before
  // deinit.
  printPresets(*entry);
  entry->deinit();
  return 0;
}

}  // namespace

// Exit status 2 means wrong usage, 1 a file that could not be used.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: clapinfo FILE.clap\n";
    return 2;
  }
  return describe(argv[1]);
}
