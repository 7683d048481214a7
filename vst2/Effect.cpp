/*
 * Builds, wires up and tears down one plug-in instance behind the C record that the host holds.
 * createEffect allocates plug-in, record and notifier, fillRecord publishes the function pointers,
 * and each callback finds its plug-in through the record's object field. destroyEffect releases
 * all three, after which the host's pointer is dead.
 */
#include "vst2/Effect.h"

#include <cstdlib>
#include <new>

#include "vst2/BlockDriver.h"
#include "vst2/Dispatcher.h"
#include "vst2/VstHostNotifier.h"

namespace zql::vst2 {
namespace {

void setParameterCallback(vst::AEffect* effect, vst::VstInt32 index, float value) {
  Plugin* plugin = pluginOf(effect);
  if (plugin == nullptr || index < 0) return;
  // An exception must not unwind into the host's code.
  try {
    plugin->setParameterNormalized(index, value);
  } catch (...) {
  }
}

float getParameterCallback(vst::AEffect* effect, vst::VstInt32 index) {
  Plugin* plugin = pluginOf(effect);
  if (plugin == nullptr || index < 0) return 0.0f;
  return plugin->getParameterNormalized(index);
}

void processReplacingCallback(vst::AEffect* effect, float** inputs, float** outputs,
                              vst::VstInt32 sampleFrames) {
  Plugin* plugin = pluginOf(effect);
  if (plugin == nullptr || sampleFrames < 1) return;
  processBlock(*plugin, inputs, outputs, sampleFrames);
}

void fillRecord(vst::AEffect& effect, Plugin& plugin) {
  effect.magic = vst::kEffectMagic;
  effect.dispatcher = &dispatch;
  effect.process = nullptr;
  effect.setParameter = &setParameterCallback;
  effect.getParameter = &getParameterCallback;
  // An empty list counts as one program, which the dispatcher names for index 0.
  effect.numPrograms = plugin.programs.empty() ? 1 : plugin.numPrograms();
  effect.numParams = plugin.numParameters();
  effect.numInputs = plugin.numInputs;
  effect.numOutputs = plugin.numOutputs;
  effect.flags = vst::effFlagsCanReplacing | vst::effFlagsProgramChunks |
                 (plugin.isInstrument ? vst::effFlagsIsSynth : 0);
  effect.initialDelay = plugin.latency;
  effect.ioRatio = 1.0f;
  effect.object = &plugin;
  effect.user = nullptr;
  effect.uniqueID = plugin.uniqueId;
  effect.version = plugin.version;
  effect.processReplacing = &processReplacingCallback;
  effect.processDoubleReplacing = nullptr;
}

}  // namespace

vst::AEffect* createEffect(vst::audioMasterCallback audioMaster, PluginFactory factory) noexcept {
  // No record exists yet, so the version query passes a null effect; without a callback the query
  // is skipped.
  if (audioMaster != nullptr &&
      audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
    return nullptr;
  }
  Plugin* plugin = nullptr;
  try {
    plugin = factory();
  } catch (...) {
    return nullptr;
  }
  if (plugin == nullptr) return nullptr;

  auto* effect = static_cast<vst::AEffect*>(std::calloc(1, sizeof(vst::AEffect)));
  VstHostNotifier* notifier = nullptr;
  if (effect != nullptr && audioMaster != nullptr) {
    notifier = new (std::nothrow) VstHostNotifier(effect, audioMaster);
  }
  // No notifier can be left over here: without a record none was made.
  if (effect == nullptr || (audioMaster != nullptr && notifier == nullptr)) {
    delete plugin;
    std::free(effect);
    return nullptr;
  }
  fillRecord(*effect, *plugin);
  // Stored once the record is complete; the release pairs with the acquire loads in vstHostOf and
  // destroyEffect.
  plugin->notifier.store(notifier, std::memory_order_release);
  return effect;
}

void destroyEffect(vst::AEffect* effect) noexcept {
  Plugin* plugin = pluginOf(effect);
  if (plugin == nullptr) return;
  // Fetched first because the pointer lives in the plug-in. The notifier is deleted after the
  // plug-in, so work that is still being joined during the plug-in's destruction can reach it.
  HostNotifier* notifier = plugin->notifier.load(std::memory_order_acquire);
  delete plugin;
  delete notifier;
  std::free(effect);
}

}  // namespace zql::vst2
