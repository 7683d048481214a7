#include "carrier/CarrierSendPlugin.h"

#include <string>

namespace zqlcar {
namespace {

constexpr std::int32_t kUniqueId = 0x51547853;  // 'QTxS'
constexpr std::int32_t kVersion = 1001;

zql::ParameterInfo floatParameter(const char* id, const char* name, const char* unit, float min,
                                  float max, float defaultValue, std::int32_t decimals) {
  zql::ParameterInfo info;
  info.kind = zql::ParameterKind::Float;
  info.id = id;
  info.name = name;
  info.unit = unit;
  info.min = min;
  info.max = max;
  info.defaultValue = defaultValue;
  info.decimals = decimals;
  return info;
}

// Read-only displays, written by the plug-in itself.
zql::ParameterInfo displayParameter(const char* id, const char* name, float max) {
  zql::ParameterInfo info;
  info.kind = zql::ParameterKind::Int;
  info.id = id;
  info.name = name;
  info.min = 0.0f;
  info.max = max;
  info.decimals = 0;
  info.automatable = false;
  return info;
}

}  // namespace

CarrierSendPlugin::CarrierSendPlugin() {
  name = "TAMBRIL Send";
  vendor = "QUORLAB";
  uniqueId = kUniqueId;
  version = kVersion;
  isInstrument = false;
  numInputs = 2;
  numOutputs = 2;
  writesEveryOutput = true;  // the input or silence, for every frame

  addParameter(floatParameter("gain", "Send Gain", "dB", -12.0f, 18.0f, 0.0f, 1));
  addParameter(
      zql::ParameterInfo::makeChoice("bus", "Send Bus", {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}, 0));
  addParameter(zql::ParameterInfo::makeChoice("mon", "Track Out", {"Thru", "Mute"}, 0));
  addParameter(floatParameter("tilt", "Brighten", "%", 0.0f, 100.0f, 25.0f, 0));
  addParameter(floatParameter("drive", "Harmonics", "%", 0.0f, 100.0f, 0.0f, 0));
  addParameter(displayParameter("meter", "Signal", 7.0f));
  addParameter(displayParameter("led", "Active", 2.0f));
  addParameter(displayParameter("stat", "Status", 999.0f));

  addProgram("Bus 1 Thru (Default)", {0.0f, 0.0f, 0.0f, 25.0f, 0.0f});
  addProgram("Bus 1 Send Only (Mute)", {3.0f, 0.0f, 1.0f, 40.0f, 20.0f});
  addProgram("Warm Pad Brightener", {4.0f, 0.0f, 1.0f, 75.0f, 45.0f});
  addProgram("Bus 2 Send Only (Mute)", {3.0f, 1.0f, 1.0f, 40.0f, 20.0f});

  link = openLinkRegion();

  for (auto& flag : pendingNotify) flag.store(false, std::memory_order_relaxed);
  notifierThread = std::thread([this] { runStatusNotifier(); });
}

CarrierSendPlugin::~CarrierSendPlugin() {
  stopNotifier.store(true, std::memory_order_release);
  if (notifierThread.joinable()) notifierThread.join();
}

}  // namespace zqlcar
