// The LV2 face of the carrier send: its URI, its control ports and the
// meter, LED and status outputs read after each block.
#include "carrier/CarrierSendPlugin.h"
#include "lv2/Edition.h"

namespace zql::lv2 {
namespace {

using zqlcar::CarrierSendPlugin;

constexpr ControlPort kControls[] = {
    {"gain", zqlcar::kGainParam, false},   {"bus", zqlcar::kBusParam, false},
    {"mon", zqlcar::kMonitorParam, false}, {"tilt", zqlcar::kTiltParam, false},
    {"drive", zqlcar::kDriveParam, false}, {"meter", zqlcar::kMeterParam, true},
    {"led", zqlcar::kLedParam, true},      {"stat", zqlcar::kStatusParam, true},
};
constexpr std::size_t kStatusControl = 7;

constexpr std::int32_t kBusCount = 4;
constexpr std::int32_t kModeCount = 2;
constexpr std::int32_t kReadyForms = kBusCount * kModeCount;
constexpr std::int32_t kStatusCount = 2 * kReadyForms;

// The status line as a number: READY forms 0..7, SENDING forms 8..15, each
// bus by bus with Thru before Mute.
std::int32_t statusIndex(std::int32_t led, std::int32_t bus, std::int32_t mode) {
  return (led == zqlcar::kLedIdle ? 0 : kReadyForms) + bus * kModeCount + mode;
}

float outputValue(zql::Plugin& plugin, std::size_t control) {
  auto& send = static_cast<CarrierSendPlugin&>(plugin);
  const std::int32_t led = send.ledState.load(std::memory_order_relaxed);
  switch (kControls[control].parameter) {
    case zqlcar::kMeterParam:
      return static_cast<float>(send.meterLevel.load(std::memory_order_relaxed));
    case zqlcar::kLedParam:
      return static_cast<float>(led);
    case zqlcar::kStatusParam: {
      // Bus and mode as the audio path reads them: derived again only on a change.
      const zqlcar::BlockControls& controls = send.controlReader.read(send);
      return static_cast<float>(statusIndex(led, controls.bus, controls.muted ? 1 : 0));
    }
    default:
      return 0.0f;
  }
}

// The plug-in's own texts for every status index; leaves the instance as it
// found it apart from its status counter.
std::vector<std::string> outputLabels(zql::Plugin& plugin, std::size_t control) {
  if (control != kStatusControl) return {};
  auto& send = static_cast<CarrierSendPlugin&>(plugin);
  const float bus = send.getParameterPlain(zqlcar::kBusParam);
  const float mode = send.getParameterPlain(zqlcar::kMonitorParam);
  const std::int32_t led = send.ledState.load();
  std::vector<std::string> labels(kStatusCount);
  for (std::int32_t form : {zqlcar::kLedIdle, zqlcar::kLedThru}) {
    send.ledState.store(form);
    for (std::int32_t b = 0; b < kBusCount; ++b) {
      for (std::int32_t m = 0; m < kModeCount; ++m) {
        send.setParameterPlain(zqlcar::kBusParam, static_cast<float>(b));
        send.setParameterPlain(zqlcar::kMonitorParam, static_cast<float>(m));
        labels[static_cast<std::size_t>(statusIndex(form, b, m))] = send.statusText();
      }
    }
  }
  send.ledState.store(led);
  send.setParameterPlain(zqlcar::kBusParam, bus);
  send.setParameterPlain(zqlcar::kMonitorParam, mode);
  return labels;
}

constexpr Edition kEdition = {"urn:quorlab:tambril-send", kControls, outputValue, outputLabels};

}  // namespace

const Edition& edition() { return kEdition; }

}  // namespace zql::lv2
