// Plug-in instances for the fuzz targets, made through the adapter with a
// host that answers the version and time requests. The carrier publishes
// into a private region file, never the user's.
#pragma once

#include <atomic>

#include "carrier/CarrierSendPlugin.h"
#include "link/LinkWriter.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/LongTextPlugin.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/TestPlugins.h"
#include "vst2/Effect.h"
#include "vst2/abi/VstInterface.h"

namespace zqlfuzz {

// What the host answers to audioMasterGetTime; null for no time information.
inline std::atomic<const vst::VstTimeInfo*> hostTime{nullptr};

inline vst::VstIntPtr fuzzHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                               void*, float) {
  switch (opcode) {
    case vst::audioMasterVersion:
      return 2400;
    case vst::audioMasterGetTime:
      return reinterpret_cast<vst::VstIntPtr>(hostTime.load(std::memory_order_relaxed));
    default:
      return 0;
  }
}

enum class Kind : std::uint8_t { Carrier, Simple, Mpe, LongTexts };
constexpr int kKinds = 4;

inline vst::AEffect* makeEffect(Kind kind) {
  vst::AEffect* effect = nullptr;
  switch (kind) {
    case Kind::Carrier:
      require(zqltest::privateLinkRegion() != nullptr, "cannot open the private region");
      effect = zql::vst2::createEffect(
          &fuzzHost, [] { return static_cast<zql::Plugin*>(new zqlcar::CarrierSendPlugin()); });
      break;
    case Kind::Simple:
      effect = zql::vst2::createEffect(
          &fuzzHost, [] { return static_cast<zql::Plugin*>(new zqltest::SimplePlugin()); });
      break;
    case Kind::Mpe:
      effect = zql::vst2::createEffect(
          &fuzzHost, [] { return static_cast<zql::Plugin*>(new zqltest::MpePlugin()); });
      break;
    case Kind::LongTexts:
      effect = zql::vst2::createEffect(
          &fuzzHost, [] { return static_cast<zql::Plugin*>(new LongTextPlugin()); });
      break;
  }
  require(effect != nullptr, "cannot create an instance");
  return effect;
}

inline zql::Plugin& pluginOf(vst::AEffect* effect) { return *zql::vst2::pluginOf(effect); }

// One long-lived instance of each kind; each input starts from the
// defaults. Making a carrier starts a thread, too slow for every input.
class Instances {
 public:
  Instances() = default;
  Instances(const Instances&) = delete;
  Instances& operator=(const Instances&) = delete;
  ~Instances() {
    for (vst::AEffect* e : effects_) {
      if (e != nullptr) e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    }
  }

  vst::AEffect* effect(Kind kind) {
    vst::AEffect*& slot = effects_[static_cast<int>(kind)];
    if (slot == nullptr) slot = makeEffect(kind);
    return slot;
  }

  // The instance as a fresh one would be, as far as its fields go.
  vst::AEffect* fresh(Kind kind) {
    vst::AEffect* e = effect(kind);
    zql::Plugin& plugin = pluginOf(e);
    restoreDefaults(plugin);
    plugin.sampleRate = 44100.0;
    plugin.maxBlockSize = 128;
    plugin.prepared = false;
    plugin.inEventCount = 0;
    if (auto* recording = dynamic_cast<zqltest::RecordingPlugin*>(&plugin)) {
      recording->clearRecords();
    }
    return e;
  }

  // After effClose: the next use makes a new instance.
  void closed(Kind kind) { effects_[static_cast<int>(kind)] = nullptr; }

 private:
  vst::AEffect* effects_[kKinds] = {};
};

}  // namespace zqlfuzz
