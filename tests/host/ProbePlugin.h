// A test-only plug-in that records what the adapter does to it, and a host
// callback that records what the adapter asks of the host.
#pragma once

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "framework/Plugin.h"
#include "host/Effect.h"
#include "host/FlushToZero.h"
#include "host/VstInterface.h"

namespace probe {

// Stands in for a real plug-in behind the adapter. prepare, reset and process each append to
// calls, so a test can check both how often and in what order the adapter used them; outputGain
// only returns gain and leaves no record.
struct ProbePlugin : zql::Plugin {
  struct Call {
    // Kept as a bare pointer, so it must point at text that outlives the record; the overrides
    // below pass string literals.
    const char* what;
    std::int32_t maxBlockSize = 0;
    double sampleRate = 0.0;
  };

  ProbePlugin() {
    name = "Probe";
    vendor = "Tests";
    uniqueId = 0x50726f62;
    version = 7;
    zql::ParameterInfo level;
    level.id = "level";
    level.name = "Level";
    level.unit = "dB";
    level.min = -10.0f;
    level.max = 10.0f;
    level.decimals = 1;
    addParameter(level);
    zql::ParameterInfo steps;
    steps.kind = zql::ParameterKind::Int;
    steps.id = "steps";
    steps.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
    steps.min = 0.0f;
    steps.max = 7.0f;
    steps.automatable = false;
    addParameter(steps);
    zql::ParameterInfo toggle;
    toggle.kind = zql::ParameterKind::Bool;
    toggle.id = "toggle";
    toggle.name = "Toggle";
    addParameter(toggle);
    addParameter(zql::ParameterInfo::makeChoice("mode", "Mode", {"One", "Two", "Three"}, 0));
    addProgram("First", {1.0f});
    addProgram("Second", {2.0f});
  }

  void prepare(std::int32_t blockSize, double rate) override {
    calls.push_back({"prepare", blockSize, rate});
  }
  void reset() override { calls.push_back({"reset"}); }
  void process(zql::ProcessContext& context) override {
    calls.push_back({"process"});
    // This copies the context's pointers, not the memory behind them. The events and the first
    // output channel are therefore copied separately, so a test can still read them after the
    // block's buffers are gone.
    seen = context;
    seenEvents.assign(context.events, context.events + context.numEvents);
    controlRegister = static_cast<std::uint64_t>(zql::host::ScopedFlushToZero::current());
    // Taken before onProcess runs, so it holds what the buffer contained on entry, not what the
    // hook writes. Without a first output channel the copy from an earlier block stays.
    if (context.outputs != nullptr && context.outputs[0] != nullptr) {
      firstOutputSeen.assign(context.outputs[0], context.outputs[0] + context.numFrames);
    }
    if (onProcess) onProcess(*this, context);
  }
  float outputGain() override { return gain; }

  // Compares the text through string_view, since equal literals in different places need not share
  // an address.
  int count(const char* what) const {
    int n = 0;
    for (const Call& c : calls) n += std::string_view(c.what) == what ? 1 : 0;
    return n;
  }

  std::vector<Call> calls;
  zql::ProcessContext seen;
  std::vector<zql::MidiEvent> seenEvents;
  std::vector<float> firstOutputSeen;
  std::uint64_t controlRegister = 0;
  float gain = 1.0f;
  std::function<void(ProbePlugin&, zql::ProcessContext&)> onProcess;
};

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
  // Holds the lock for the whole call, because a plug-in may call its host from more than one
  // thread. Opcodes without a branch below are recorded and answered with 0.
  static vst::VstIntPtr callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index,
                                 vst::VstIntPtr value, void* ptr, float opt) {
    RecordingHost& host = instance();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.calls.push_back({opcode, index, value, opt});
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterGetTime) {
      // The address of the shared time is handed out and read after the lock is released, so set
      // time and timeInfo before the call that uses them. With timeInfo false the answer is a null
      // pointer.
      return host.timeInfo ? reinterpret_cast<vst::VstIntPtr>(&host.time) : 0;
    }
    if (opcode == vst::audioMasterProcessEvents) {
      const auto* events = static_cast<const vst::VstEvents*>(ptr);
      vst::VstEvent* const* list = events->events;
      for (int i = 0; i < events->numEvents; ++i) {
        // Copies each event, as the list belongs to the sender. The cast relies on every entry
        // being a MIDI event.
        host.sentEvents.push_back(*reinterpret_cast<const vst::VstMidiEvent*>(list[i]));
      }
    }
    return 0;
  }
  // Resets the records and timeInfo but leaves the contents of time as they were.
  void clear() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
    sentEvents.clear();
    timeInfo = false;
  }
  // Returns a copy, so the caller can walk it without holding the lock.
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
    // Clearing must come before createEffect, so that whatever the adapter asks of the host during
    // creation stays in the record.
    RecordingHost::instance().clear();
    effect = zql::host::createEffect(&RecordingHost::callback,
                                     [] { return static_cast<zql::Plugin*>(new ProbePlugin()); });
  }
  ~ProbeEffect() {
    if (effect != nullptr) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
  }
  // The cast from object holds only while the adapter stores the plug-in's own address there.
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
