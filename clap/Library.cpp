/*
 * Holds the state shared by the whole library: one descriptor, a count of inits and the plug-in
 * factory. initLibrary fills the descriptor once and raises the ready flag; until then, and again
 * after the last deinit, the factory calls hand out nothing.
 */
#include "clap/Library.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "clap/Descriptor.h"
#include "clap/Instance.h"
#include "clap/Presets.h"
#include "framework/PluginDeclaration.h"
#include "framework/PluginFactory.h"

namespace zql::clap {
namespace {

// The lock guards the count and the described flag. Factory calls take no lock: they read ready
// with acquire, which makes the descriptor filled before its release store visible to them.
std::mutex initLock;
int initCount = 0;
bool described = false;
std::atomic<bool> ready{false};
DescriptorRecord descriptorRecord;

std::uint32_t pluginCount(const PluginFactory* factory) {
  return factory != nullptr && ready.load(std::memory_order_acquire) ? 1 : 0;
}

const PluginDescriptor* pluginDescriptor(const PluginFactory* factory, std::uint32_t index) {
  // Covers both cases: the count is 0 while not ready, and otherwise 1, so that only index 0
  // passes.
  if (index >= pluginCount(factory)) return nullptr;
  return &descriptorRecord.descriptor;
}

const Plugin* createPlugin(const PluginFactory* factory, const Host* host, const char* pluginId) {
  if (pluginCount(factory) == 0 || host == nullptr || pluginId == nullptr ||
      !versionIsCompatible(host->clap_version) ||
      std::strcmp(pluginId, descriptorRecord.descriptor.id) != 0) {
    return nullptr;
  }
  try {
    return (new Instance(host, &descriptorRecord.descriptor, &createPluginInstance))->record();
  } catch (...) {
    // No exception may cross the C interface, so a failed construction becomes null.
    return nullptr;
  }
}

const PluginFactory pluginFactory{pluginCount, pluginDescriptor, createPlugin};

}  // namespace

bool initLibrary(const char* pluginPath, const char* version) {
  if (pluginPath == nullptr) return false;
  const std::lock_guard<std::mutex> hold(initLock);
  // Later inits keep the first descriptor and ignore their version text.
  if (!described) {
    try {
      describe(pluginDeclaration(), version, descriptorRecord);
    } catch (...) {
      // Neither the flag nor the count has changed, so a later init can try again.
      return false;
    }
    described = true;
  }
  ++initCount;
  ready.store(true, std::memory_order_release);
  return true;
}

// The descriptor stays: hosts may keep it past deinit.
void deinitLibrary() {
  const std::lock_guard<std::mutex> hold(initLock);
  // A surplus deinit is ignored; counting below zero would leave the next init's count wrong.
  if (initCount == 0) return;
  // After two inits the first deinit leaves the count at 1 and the library ready.
  if (--initCount == 0) ready.store(false, std::memory_order_release);
}

const void* libraryFactory(const char* id) {
  if (id == nullptr || !ready.load(std::memory_order_acquire)) return nullptr;
  if (std::strcmp(id, kPluginFactoryId) == 0) return &pluginFactory;
  if (std::strcmp(id, kPresetDiscoveryFactoryId) == 0 ||
      std::strcmp(id, kPresetDiscoveryFactoryIdCompat) == 0) {
    return presetDiscoveryFactory();
  }
  return nullptr;
}

// Holds the plug-in's details only after a successful initLibrary.
const PluginDescriptor& libraryDescriptor() { return descriptorRecord.descriptor; }

}  // namespace zql::clap
