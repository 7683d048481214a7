// Sends a plug-in's notifications to a VST 2.4 host through its callback.
#pragma once

#include "framework/HostNotifier.h"
#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

class VstHostNotifier final : public HostNotifier {
 public:
  VstHostNotifier(vst::AEffect* effect, vst::audioMasterCallback hostCallback)
      : effect(effect), hostCallback(hostCallback) {}

  void automate(std::int32_t index, float normalized) override {
    hostCallback(effect, vst::audioMasterAutomate, index, 0, nullptr, normalized);
  }
  void updateDisplay() override {
    hostCallback(effect, vst::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
  }

  vst::AEffect* const effect;
  const vst::audioMasterCallback hostCallback;
};

// The adapter attaches only VstHostNotifier objects (createEffect), so the
// notifier of an adapter-made instance is always one; null when not attached.
inline const VstHostNotifier* vstHostOf(const Plugin& plugin) {
  return static_cast<const VstHostNotifier*>(plugin.notifier.load(std::memory_order_acquire));
}

}  // namespace zql::vst2
