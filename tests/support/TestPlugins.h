// Small plug-ins and a host that record what the framework calls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/HostNotifier.h"
#include "framework/Plugin.h"

namespace zqltest {

// Records both directions of traffic between a plug-in and the framework, and builds two concrete
// plug-ins on top. RecordingPlugin logs the parameter changes it receives and owns a
// RecordingHost, which logs outgoing notifications once attach() has connected it. Both logs keep
// arrival order and their entries compare by value, so a test can check a whole sequence at once;
// clearRecords() empties both between steps.
struct Changed {
  std::uint32_t index;
  float plain;
  bool operator==(const Changed&) const = default;
};

// The index and value stay zero for UpdateDisplay, so two such entries compare equal.
struct HostCall {
  enum Kind { Automate, UpdateDisplay } kind;
  std::int32_t index = 0;
  float normalized = 0.0f;
  bool operator==(const HostCall&) const = default;
};

class RecordingHost final : public zql::HostNotifier {
 public:
  void automate(std::int32_t index, float normalized) override {
    calls.push_back({HostCall::Automate, index, normalized});
  }
  void updateDisplay() override { calls.push_back({HostCall::UpdateDisplay}); }

  std::vector<HostCall> calls;
};

inline zql::ParameterInfo floatParam(const char* id, float min, float max, float defaultValue) {
  return zql::ParameterInfo::makeFloat(id, "", "", min, max, defaultValue, 2);
}

inline zql::ParameterInfo intParam(const char* id, float min, float max, float defaultValue) {
  zql::ParameterInfo info = floatParam(id, min, max, defaultValue);
  info.kind = zql::ParameterKind::Int;
  return info;
}

// The range is fixed at 0 to 1, so the default is given as 0 for off or 1 for on.
inline zql::ParameterInfo boolParam(const char* id, float defaultValue) {
  zql::ParameterInfo info = floatParam(id, 0.0f, 1.0f, defaultValue);
  info.kind = zql::ParameterKind::Bool;
  return info;
}

// Records parameterChanged; formatParameter can be told to answer for one index.
class RecordingPlugin : public zql::Plugin {
 public:
  RecordingPlugin() = default;
  explicit RecordingPlugin(const zql::PluginDeclaration& declaration) : zql::Plugin(declaration) {}

  void process(zql::ProcessContext&) override {}
  void parameterChanged(std::uint32_t index, float plainValue) override {
    changed.push_back({index, plainValue});
  }
  bool formatParameter(std::uint32_t index, std::string& out, float plainValue) override {
    // Written even when the answer is false, so a caller that uses the text despite the refusal
    // shows up as "scratch".
    out = "scratch";
    // The initial overrideIndex of -1 matches no real parameter, so every one is declined until a
    // test sets it.
    if (static_cast<std::int32_t>(index) != overrideIndex) return false;
    // The cast drops the fraction: 2.9 becomes "custom 2".
    out = "custom " + std::to_string(static_cast<int>(plainValue));
    return true;
  }

  // Release order lets a thread that loads the pointer with acquire see the recorder fully built.
  // The recorder is a member, so the pointer is good only while this plug-in lives.
  void attach() { notifier.store(&recorder, std::memory_order_release); }
  void clearRecords() {
    changed.clear();
    recorder.calls.clear();
  }

  std::vector<Changed> changed;
  RecordingHost recorder;
  std::int32_t overrideIndex = -1;
};

// Parameters shaped like the carrier's first ones.
class SimplePlugin final : public RecordingPlugin {
 public:
  // These values serve as parameter indices, so their order must follow the addParameter calls
  // below; kCount, 5, is then the number of parameters.
  enum : std::int32_t { kGain, kBus, kMon, kMeter, kAmount, kCount };

  SimplePlugin() {
    addParameter(floatParam("gain", -12.0f, 18.0f, 0.0f));
    addParameter(
        zql::ParameterInfo::makeChoice("bus", "Send Bus", {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}, 1));
    addParameter(boolParam("mon", 1.0f));
    addParameter(intParam("meter", 0.0f, 7.0f, 0.0f));
    addParameter(floatParam("amount", 0.0f, 100.0f, 25.0f));
  }
};

// Declares MPE settings, an MPE-active toggle, a protect toggle and four
// targets: bit 0 only, bit 1 only, both bits, and one past the mask.
class MpePlugin final : public RecordingPlugin {
 public:
  // Indices again, in step with the ten addParameter calls: inserting a parameter means inserting
  // its name at the same place here, and an entry in protectMask if it comes before kFree.
  enum : std::int32_t {
    kEnabled,
    kZone,
    kMembers,
    kBend,
    kActive,
    kProtect,
    kMpeOnly,
    kProtectOnly,
    kBoth,
    kFree,
    kCount
  };

  MpePlugin() {
    addParameter(boolParam("mpe", 0.0f));
    addParameter(intParam("zone", 0.0f, 2.0f, 0.0f));
    addParameter(intParam("members", 0.0f, 16.0f, 15.0f));
    addParameter(intParam("bend", 0.0f, 100.0f, 48.0f));
    addParameter(boolParam("active", 0.0f));
    addParameter(boolParam("protect", 0.0f));
    addParameter(floatParam("a", 0.0f, 1.0f, 0.0f));
    addParameter(floatParam("b", 0.0f, 1.0f, 0.0f));
    addParameter(floatParam("c", 0.0f, 1.0f, 0.0f));
    addParameter(floatParam("d", 0.0f, 1.0f, 0.0f));
    mpeEnabledParam = kEnabled;
    mpeZoneParam = kZone;
    mpeMemberChannelsParam = kMembers;
    mpePitchBendRangeParam = kBend;
    mpeActiveParam = kActive;
    protectParam = kProtect;
    // One entry per parameter index: 6 holds 1 (bit 0), 7 holds 2 (bit 1) and 8 holds 3 (both).
    // The list ends there, so kFree at index 9 has no entry at all.
    protectMask = {0, 0, 0, 0, 0, 0, 1, 2, 3};
  }
};

}  // namespace zqltest
