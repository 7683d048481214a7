// Sends a plug-in's notifications and outgoing MIDI to a VST 2.4 host
// through its callback.
#pragma once

#include "framework/HostNotifier.h"
#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

// The records a block's outgoing MIDI is handed to the host in.
struct OutgoingEventStaging {
  vst::VstMidiEvent midiEvents[kMaxEvents];
  vst::VstEvent* pointers[kMaxEvents];
  // Laid out as VstEvents, with room for every pointer.
  struct {
    vst::VstInt32 numEvents;
    vst::VstIntPtr reserved;
    vst::VstEvent* events[kMaxEvents];
  } record;
};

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
  OutgoingEventStaging staging{};
};

// The adapter attaches only VstHostNotifier objects (createEffect), so the
// notifier of an adapter-made instance is always one; null when not attached.
inline VstHostNotifier* vstHostOf(const Plugin& plugin) {
  return static_cast<VstHostNotifier*>(plugin.notifier.load(std::memory_order_acquire));
}

}  // namespace zql::vst2
