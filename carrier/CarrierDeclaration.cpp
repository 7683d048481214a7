/*
 * Builds the plug-in's identity, parameter list and factory programs on the first call and returns
 * a reference to that same object from then on. Other code addresses parameters by position, so
 * the list must keep the order of ParameterIndex.
 */
#include "carrier/CarrierDeclaration.h"

#include "carrier/StatusLine.h"

namespace zqlcar {
namespace {

using zql::ParameterInfo;

constexpr std::int32_t kUniqueId = 0x51547853;  // 'QTxS'
constexpr std::int32_t kVersion = 1001;
// The host fetches the status text again whenever this counter moves on.
constexpr float kStatusCounterTop = 999.0f;

zql::PluginDeclaration declare() {
  zql::PluginDeclaration d;
  d.name = "TAMBRIL Send";
  d.vendor = "QUORLAB";
  d.version = kVersion;
  d.uniqueId = kUniqueId;
  d.numInputs = 2;
  d.numOutputs = 2;
  d.writesEveryOutput = true;  // the input or silence, for every frame
  d.lv2 = {"urn:quorlab:tambril-send", "UtilityPlugin", "tambril-send"};
  d.parameters = {
      ParameterInfo::makeFloat("gain", "Send Gain", "dB", -12.0f, 18.0f, 0.0f, 1),
      ParameterInfo::makeChoice("bus", "Send Bus", {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}, 0),
      ParameterInfo::makeChoice("mon", "Track Out", {"Thru", "Mute"}, 0),
      ParameterInfo::makeFloat("tilt", "Brighten", "%", 0.0f, 100.0f, 25.0f, 0),
      ParameterInfo::makeFloat("drive", "Harmonics", "%", 0.0f, 100.0f, 0.0f, 0),
      ParameterInfo::makeOutput("meter", "Signal", 7.0f),
      ParameterInfo::makeOutput("led", "Active", 2.0f),
      ParameterInfo::makeOutput("stat", "Status", kStatusCounterTop, statusLines()),
  };
  // Plain values in parameter order, for the five inputs only: "Warm Pad Brightener" is 4 dB, Bus
  // 1, track muted, 75 % brighten and 45 % harmonics.
  d.programs = {
      {"Bus 1 Thru (Default)", {0.0f, 0.0f, 0.0f, 25.0f, 0.0f}},
      {"Bus 1 Send Only (Mute)", {3.0f, 0.0f, 1.0f, 40.0f, 20.0f}},
      {"Warm Pad Brightener", {4.0f, 0.0f, 1.0f, 75.0f, 45.0f}},
      {"Bus 2 Send Only (Mute)", {3.0f, 1.0f, 1.0f, 40.0f, 20.0f}},
  };
  return d;
}

}  // namespace

const zql::PluginDeclaration& carrierDeclaration() {
  // A function-local static is initialized once even when several threads make the first call
  // together.
  static const zql::PluginDeclaration declaration = declare();
  return declaration;
}

}  // namespace zqlcar
