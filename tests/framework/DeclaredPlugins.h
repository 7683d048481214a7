// Recording plug-ins with given declarations: one like the carrier send
// (identity, eight parameters, four programs) and one from a list.
#pragma once

#include <utility>
#include <vector>

#include "tests/support/TestPlugins.h"

namespace zqltest {

inline zql::ParameterInfo declared(zql::ParameterKind kind, const char* id, const char* name,
                                   const char* unit, float min, float max, float defaultValue,
                                   std::int32_t decimals, bool automatable = true) {
  zql::ParameterInfo info;
  info.kind = kind;
  info.id = id;
  info.name = name;
  info.unit = unit;
  info.min = min;
  info.max = max;
  info.defaultValue = defaultValue;
  info.decimals = decimals;
  info.automatable = automatable;
  return info;
}

class CarrierLikePlugin final : public RecordingPlugin {
 public:
  CarrierLikePlugin() {
    using zql::ParameterKind;
    name = "TAMBRIL Send";
    vendor = "QUORLAB";
    uniqueId = 0x51547853;
    version = 1001;
    addParameter(declared(ParameterKind::Float, "gain", "Send Gain", "dB", -12, 18, 0, 1));
    addParameter(
        zql::ParameterInfo::makeChoice("bus", "Send Bus", {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}, 0));
    addParameter(zql::ParameterInfo::makeChoice("mon", "Track Out", {"Thru", "Mute"}, 0));
    addParameter(declared(ParameterKind::Float, "tilt", "Brighten", "%", 0, 100, 25, 0));
    addParameter(declared(ParameterKind::Float, "drive", "Harmonics", "%", 0, 100, 0, 0));
    addParameter(declared(ParameterKind::Int, "meter", "Signal", "", 0, 7, 0, 0, false));
    addParameter(declared(ParameterKind::Int, "led", "Active", "", 0, 2, 0, 0, false));
    addParameter(declared(ParameterKind::Int, "stat", "Status", "", 0, 999, 0, 0, false));
    addProgram("Bus 1 Thru (Default)", {0, 0, 0, 25, 0});
    addProgram("Bus 1 Send Only (Mute)", {3, 0, 1, 40, 20});
    addProgram("Warm Pad Brightener", {4, 0, 1, 75, 45});
    addProgram("Bus 2 Send Only (Mute)", {3, 1, 1, 40, 20});
  }
};

class ListPlugin final : public RecordingPlugin {
 public:
  explicit ListPlugin(const std::vector<zql::ParameterInfo>& declared) {
    for (const zql::ParameterInfo& info : declared) addParameter(info);
  }
};

}  // namespace zqltest
