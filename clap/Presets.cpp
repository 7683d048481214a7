/*
 * Offers the declaration's programs to the host as presets and applies the one it picks. Discovery
 * goes from the factory to a provider, which declares one location inside the plug-in and then
 * reports each program under its index in decimal. The host hands that key to the preset-load
 * extension, which parses it and sets the program. The key is the only link between the two paths,
 * so the order of the programs decides what a key means. Discovery needs no plug-in instance, but
 * it reads the library descriptor, which is valid only after the library's init.
 */
#include "clap/Presets.h"

#include <charconv>
#include <cstring>
#include <string>

#include "clap/Extensions.h"
#include "clap/Instance.h"
#include "clap/Library.h"
#include "framework/PluginDeclaration.h"
#include "framework/PluginFactory.h"

namespace zql::clap {
namespace {

// Built once; the strings keep their place for the library's life.
const PresetDiscoveryProviderDescriptor& providerDescriptor() {
  // Both strings must be built before the descriptor, which keeps their character pointers.
  static const std::string id = std::string(libraryDescriptor().id) + ":factory-presets";
  static const std::string name = std::string(pluginDeclaration().name) + " factory presets";
  static const PresetDiscoveryProviderDescriptor descriptor{kVersion, id.c_str(), name.c_str(),
                                                            pluginDeclaration().vendor};
  return descriptor;
}

// The program a load key names, or -1.
int programIndex(const char* key, std::size_t programCount) {
  if (key == nullptr) return -1;
  const char* end = key + std::strlen(key);
  std::size_t index = 0;
  const auto [last, error] = std::from_chars(key, end, index);
  // The whole key has to be a number in range: with 3 programs "2" gives 2, while "3", "2x", "-1"
  // and an empty key give -1. Overflow is reported through error.
  if (error != std::errc{} || last != end || last == key || index >= programCount) return -1;
  return static_cast<int>(index);
}

// One allocation holds the record given to the host and the state behind it; create makes it and
// providerDestroy frees it.
struct Provider {
  PresetDiscoveryProvider record{};
  // Borrowed from the host. It is null-checked in create, so providerInit uses it directly.
  const PresetDiscoveryIndexer* indexer = nullptr;
};

Provider* providerOf(const PresetDiscoveryProvider* provider) {
  return provider != nullptr ? static_cast<Provider*>(provider->provider_data) : nullptr;
}

bool providerInit(const PresetDiscoveryProvider* provider) {
  Provider* p = providerOf(provider);
  if (p == nullptr || p->indexer->declare_location == nullptr) return false;
  // Lives on the stack, so the pointer is good only during the declare_location call. The null
  // location goes with the in-plug-in kind.
  const PresetDiscoveryLocation location{kPresetIsFactoryContent, providerDescriptor().name,
                                         kPresetLocationPlugin, nullptr};
  return p->indexer->declare_location(p->indexer, &location);
}

// Frees the record along with the provider; a null provider is harmless because deleting null does
// nothing.
void providerDestroy(const PresetDiscoveryProvider* provider) { delete providerOf(provider); }

// The location text is ignored, since the kind alone identifies the one location declared.
bool getMetadata(const PresetDiscoveryProvider* provider, std::uint32_t kind, const char*,
                 const PresetDiscoveryMetadataReceiver* receiver) {
  if (providerOf(provider) == nullptr || receiver == nullptr || kind != kPresetLocationPlugin ||
      receiver->begin_preset == nullptr) {
    return false;
  }
  try {
    const UniversalPluginId pluginId{kPluginAbi, libraryDescriptor().id};
    const std::vector<Program>& programs = pluginDeclaration().programs;
    for (std::size_t i = 0; i < programs.size(); ++i) {
      // The key's text lasts for one round of the loop only.
      const std::string key = std::to_string(i);
      // A false answer means the receiver wants no more; the listing ends early but still counts
      // as a success.
      if (!receiver->begin_preset(receiver, programs[i].name.c_str(), key.c_str())) break;
      // The id and flags describe the preset just begun, so they must follow begin_preset.
      if (receiver->add_plugin_id != nullptr) receiver->add_plugin_id(receiver, &pluginId);
      if (receiver->set_flags != nullptr) receiver->set_flags(receiver, kPresetIsFactoryContent);
    }
    return true;
  } catch (...) {
    return false;
  }
}

const void* providerExtension(const PresetDiscoveryProvider*, const char*) { return nullptr; }

std::uint32_t providerCount(const PresetDiscoveryFactory* factory) {
  return factory != nullptr ? 1 : 0;
}

const PresetDiscoveryProviderDescriptor* getDescriptor(const PresetDiscoveryFactory* factory,
                                                       std::uint32_t index) {
  if (index >= providerCount(factory)) return nullptr;
  try {
    return &providerDescriptor();
  } catch (...) {
    return nullptr;
  }
}

const PresetDiscoveryProvider* create(const PresetDiscoveryFactory* factory,
                                      const PresetDiscoveryIndexer* indexer,
                                      const char* providerId) {
  if (factory == nullptr || indexer == nullptr || providerId == nullptr) return nullptr;
  try {
    if (std::strcmp(providerId, providerDescriptor().id) != 0) return nullptr;
    // The comparison above has already built the descriptor, so nothing after this allocation can
    // throw and leak it.
    auto* provider = new Provider;
    provider->indexer = indexer;
    // The second entry is provider_data, the pointer back that providerOf reads.
    provider->record = {&providerDescriptor(), provider,    providerInit,
                        providerDestroy,       getMetadata, providerExtension};
    return &provider->record;
  } catch (...) {
    return nullptr;
  }
}

const PresetDiscoveryFactory discoveryFactory{providerCount, getDescriptor, create};

// Main thread. Applies the program and tells the host that values changed.
bool fromLocation(const Plugin* plugin, std::uint32_t kind, const char* location,
                  const char* loadKey) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || instance->stage() == Stage::Created) return false;
  if (!instance->onMainThread()) {
    instance->complain("preset load off the main thread");
    return false;
  }
  zql::Plugin& p = instance->plugin();
  // Any other location kind, such as a file, becomes -1 and is refused below.
  const int index = kind == kPresetLocationPlugin
                        ? programIndex(loadKey, static_cast<std::size_t>(p.numPrograms()))
                        : -1;
  if (index < 0) return false;
  p.setProgram(index);
  // Has to follow setProgram, so that it is the new values that count as changed.
  instance->valuesChangedByPlugin();
  const HostPresetLoad* host = instance->hostPresetLoad();
  if (host != nullptr && host->loaded != nullptr) {
    // Echoes the host's own arguments, and is reached only after the program was applied.
    host->loaded(instance->host(), kind, location, loadKey);
  }
  return true;
}

}  // namespace

const PresetDiscoveryFactory* presetDiscoveryFactory() {
  // With no programs there is no factory at all, rather than one that lists nothing.
  return pluginDeclaration().programs.empty() ? nullptr : &discoveryFactory;
}

const PluginPresetLoad kPresetLoadExtension{fromLocation};

}  // namespace zql::clap
