// The probe plug-in made through the VST 2.4 adapter, and a host callback
// that records what the adapter asks of the host.
#pragma once

#include <mutex>
#include <vector>

#include "tests/support/ProbePlugin.h"
#include "vst2/Effect.h"
#include "vst2/abi/VstInterface.h"

namespace probe {

// One call to the host callback. Its pointer argument is left out, since what it points to need
// not outlive the call.
struct HostCall {
  std::int32_t opcode;
  std::int32_t index;
  vst::VstIntPtr value;
  float opt;
};

// The callback has no user pointer, so the recording host is process-wide.
struct RecordingHost {
  static RecordingHost& instance() {
    static RecordingHost host;
    return host;
  }
  static vst::VstIntPtr callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index,
                                 vst::VstIntPtr value, void* ptr, float opt) {
    // The lock is held to the end and is not recursive, so nothing in here may call clear or
    // callsOf.
    RecordingHost& host = instance();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.calls.push_back({opcode, index, value, opt});
    // A nonzero version is what lets createEffect go on.
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterGetTime) {
      // The address stays valid after the call because the host object is static.
      return host.timeInfo ? reinterpret_cast<vst::VstIntPtr>(&host.time) : 0;
    }
    if (opcode == vst::audioMasterProcessEvents) {
      const auto* events = static_cast<const vst::VstEvents*>(ptr);
      // The ABI declares events with a short fixed length, so longer lists are walked through a
      // plain pointer.
      vst::VstEvent* const* list = events->events;
      for (int i = 0; i < events->numEvents; ++i) {
        // Copied, because the events belong to the sender and may be gone after the call.
        host.sentEvents.push_back(*reinterpret_cast<const vst::VstMidiEvent*>(list[i]));
      }
    }
    return 0;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
    sentEvents.clear();
    timeInfo = false;
  }
  // Returns copies in order of arrival, so a test can inspect them without holding the lock.
  std::vector<HostCall> callsOf(std::int32_t opcode) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HostCall> result;
    for (const HostCall& c : calls) {
      if (c.opcode == opcode) result.push_back(c);
    }
    return result;
  }

  std::mutex mutex;
  std::vector<HostCall> calls;
  std::vector<vst::VstMidiEvent> sentEvents;
  bool timeInfo = false;
  vst::VstTimeInfo time = {};
};

// An instance made through the adapter, closed through the dispatcher.
struct ProbeEffect {
  ProbeEffect() {
    // Cleared before creation, so that calls made by createEffect itself are kept. A second
    // ProbeEffect also wipes what the first one recorded.
    RecordingHost::instance().clear();
    effect = zql::vst2::createEffect(&RecordingHost::callback,
                                     [] { return static_cast<zql::Plugin*>(new ProbePlugin()); });
  }
  ~ProbeEffect() {
    if (effect != nullptr) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
  }
  // An unchecked cast that holds because the constructor's factory makes a ProbePlugin; creation
  // must have succeeded.
  ProbePlugin& plugin() { return *static_cast<ProbePlugin*>(effect->object); }
  vst::VstIntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  void process(float** inputs, float** outputs, std::int32_t frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
  }

  vst::AEffect* effect = nullptr;
};

}  // namespace probe
