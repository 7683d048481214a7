// Display texts and the status counter that makes the host fetch the
// status line again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "carrier/CarrierSendPlugin.h"
#include "carrier/StatusLine.h"

namespace zqlcar {
namespace {

constexpr std::int32_t kStatusModulus = 999;
constexpr std::size_t kNumberTextLimit = 23;
constexpr std::size_t kStatusTextLimit = 47;

void assignBounded(std::string& out, const char* text, std::size_t limit) {
  out.assign(text, std::min(std::strlen(text), limit));
}

}  // namespace

std::string CarrierSendPlugin::statusText() const {
  return statusLine(ledState.load(std::memory_order_relaxed) != kLedIdle,
                    static_cast<std::int32_t>(std::lround(getParameterPlain(kBusParam))),
                    std::lround(getParameterPlain(kMonitorParam)) == 1);
}

float CarrierSendPlugin::outputValue(std::int32_t index) {
  const std::int32_t led = ledState.load(std::memory_order_relaxed);
  switch (index) {
    case kMeterParam:
      return static_cast<float>(meterLevel.load(std::memory_order_relaxed));
    case kLedParam:
      return static_cast<float>(led);
    case kStatusParam: {
      // Bus and mode as the last block read them.
      const BlockControls& controls = controlReader.last(*this);
      return static_cast<float>(statusIndex(led != kLedIdle, controls.bus, controls.muted));
    }
    default:
      return Plugin::outputValue(index);
  }
}

bool CarrierSendPlugin::formatParameter(std::uint32_t index, std::string& out, float plainValue) {
  char text[64];
  switch (index) {
    case kGainParam:
      std::snprintf(text, sizeof(text), "%+.1f dB", static_cast<double>(plainValue));
      assignBounded(out, text, kNumberTextLimit);
      return true;
    case kTiltParam:
    case kDriveParam:
      std::snprintf(text, sizeof(text), "%.0f%%", static_cast<double>(plainValue));
      assignBounded(out, text, kNumberTextLimit);
      return true;
    case kStatusParam:
      assignBounded(out, statusText().c_str(), kStatusTextLimit);
      return true;
    default:
      return false;
  }
}

void CarrierSendPlugin::parameterChanged(std::uint32_t index, float /*plainValue*/) {
  if (index != kBusParam && index != kMonitorParam) return;
  advanceStatusCounter();
  pendingNotify[kStatusParam].store(true, std::memory_order_release);
}

// A relaxed load and store, not a read-modify-write: two advances at the
// same moment may count as one, which only delays a refetch.
void CarrierSendPlugin::advanceStatusCounter() {
  const long s = std::lround(getParameterPlain(kStatusParam));
  const float next = static_cast<float>((s + 1) % kStatusModulus);
  values[kStatusParam]->store(parameters[kStatusParam].toNormalized(next),
                              std::memory_order_relaxed);
}

}  // namespace zqlcar
