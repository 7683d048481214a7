// The background thread that writes the meter, LED and status cells and
// tells the host about every value that is due, about every 30 ms.
#include <chrono>
#include <thread>

#include "carrier/CarrierSendPlugin.h"

namespace zqlcar {
namespace {

// Six sleeps of 5 ms make one round of about 30 ms, while a stop request is noticed after a single
// sleep instead of a whole round.
constexpr auto kNotifierSleep = std::chrono::milliseconds(5);
constexpr int kWakesPerRound = 6;

}  // namespace

void CarrierSendPlugin::runStatusNotifier() {
  const auto stopping = [this] { return stopNotifier.load(std::memory_order_acquire); };
  if (stopping()) return;
  // A first reading other than -1 counts as a change, so the first round publishes it.
  std::int32_t lastMeter = -1;
  std::int32_t lastLed = -1;
  for (;;) {
    for (int tick = 0;;) {
      std::this_thread::sleep_for(kNotifierSleep);
      if (stopping()) return;
      if (tick < kWakesPerRound - 1) {
        ++tick;
        continue;
      }
      if (dspPrepared.load(std::memory_order_acquire)) break;
      // Not prepared yet: the count starts over, and the next check comes six sleeps later.
      tick = 0;
    }

    const std::int32_t meter = meterLevel.load(std::memory_order_relaxed);
    if (meter != lastMeter) {
      values[kMeterParam]->store(parameters[kMeterParam].toNormalized(static_cast<float>(meter)),
                                 std::memory_order_relaxed);
      pendingNotify[kMeterParam].store(true, std::memory_order_release);
      lastMeter = meter;
    }
    const std::int32_t led = ledState.load(std::memory_order_relaxed);
    if (led != lastLed) {
      values[kLedParam]->store(parameters[kLedParam].toNormalized(static_cast<float>(led)),
                               std::memory_order_relaxed);
      pendingNotify[kLedParam].store(true, std::memory_order_release);
      // The status text depends on the LED state, so its counter has to move along with it.
      advanceStatusCounter();
      pendingNotify[kStatusParam].store(true, std::memory_order_release);
      lastLed = led;
    }
    for (std::int32_t j = 0; j < kParameterCount; ++j) {
      // The flag is cleared before the value is read. A change that lands in between raises the
      // flag again and goes out next round; clearing it afterwards could lose that change.
      if (pendingNotify[j].exchange(false, std::memory_order_acq_rel)) {
        notifyAutomate(j, values[static_cast<std::size_t>(j)]->load(std::memory_order_relaxed));
      }
    }
    if (stopping()) return;
  }
}

}  // namespace zqlcar
