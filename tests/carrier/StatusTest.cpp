/*
 * Checks the parameter texts, the counter behind the status line and the reports that a background
 * thread sends to the host. HostedCarrier registers the one shared AutomationLog as the plug-in's
 * notifier. Changes and audio blocks go in on the test's thread; reports come back on another, and
 * the log stores them under its mutex for waitFor and snapshot to copy out. As the log is shared,
 * only one HostedCarrier should be alive at a time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/carrier/CarrierFixture.h"

namespace {

using namespace zqlcar;
using namespace std::chrono_literals;

struct Automation {
  std::int32_t index;
  float value;
  std::thread::id thread;
};

// Records the automate calls of one instance at a time.
struct AutomationLog final : zql::HostNotifier {
  // A function-local static outlives every HostedCarrier in the tests, so the pointer given to a
  // plug-in stays valid until its notifier thread has ended.
  static AutomationLog& instance() {
    static AutomationLog log;
    return log;
  }
  void automate(std::int32_t index, float normalized) override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back({index, normalized, std::this_thread::get_id()});
    changed.notify_all();
  }
  void updateDisplay() override {}
  // Returns as soon as the log holds count calls, or at the timeout with whatever is there, so
  // callers must check the size before indexing. The result is a copy made under the lock and may
  // hold more than count.
  std::vector<Automation> waitFor(size_t count, std::chrono::milliseconds timeout = 5000ms) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, timeout, [&] { return calls.size() >= count; });
    return calls;
  }
  std::vector<Automation> snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Automation> calls;
};

// An instance that tells its changes to the automation log, as to a host.
struct HostedCarrier : carriertest::Carrier {
  // The log is emptied before it is registered, so that no report of an earlier instance remains
  // and none of this one is lost.
  HostedCarrier() {
    AutomationLog::instance().clear();
    plugin().notifier.store(&AutomationLog::instance(), std::memory_order_release);
  }
  std::string display(std::int32_t index) { return plugin().displayText(index); }
  // As a host's text entry.
  void setText(std::int32_t index, const char* text) {
    float plain = 0.0f;
    // If the text does not parse, the ASSERT returns here and the parameter keeps its value.
    ASSERT_TRUE(plugin().parameters[static_cast<std::size_t>(index)].fromText(text, plain));
    plugin().setParameterPlain(index, plain);
  }
  void block(int frames = 64) {
    process(std::vector<float>(frames, 0.3f), std::vector<float>(frames, -0.3f));
  }
  void close() { instance.reset(); }
  long status() { return std::lround(plugin().getParameterPlain(kStatusParam)); }
};

TEST(Status, DisplayTexts) {
  HostedCarrier c;
  // Two rules are easy to miss: the sign comes from the value before rounding, so -0.04 shows as
  // -0.0, and buses count from 0 inside but from 1 in the text, so 3 shows as Bus 4.
  const struct {
    std::int32_t index;
    float plain;
    const char* text;
  } cases[] = {
      {kGainParam, 0.0f, "+0.0 dB"},   {kGainParam, -12.0f, "-12.0 dB"},
      {kGainParam, 18.0f, "+18.0 dB"}, {kGainParam, -0.04f, "-0.0 dB"},
      {kGainParam, 2.96f, "+3.0 dB"},  {kTiltParam, 25.0f, "25%"},
      {kTiltParam, 100.0f, "100%"},    {kTiltParam, 0.0f, "0%"},
      {kDriveParam, 45.0f, "45%"},     {kBusParam, 3.0f, "Bus 4"},
      {kMonitorParam, 0.0f, "Thru"},   {kLedParam, 2.0f, "2"},
      {kMeterParam, 7.0f, "7"},
  };
  for (const auto& k : cases) {
    c.plugin().setParameterPlain(k.index, k.plain);
    EXPECT_EQ(c.display(k.index), k.text) << k.index << " at " << k.plain;
  }
}

TEST(Status, StatusLineBeforeAndAfterTheFirstBlock) {
  HostedCarrier c;
  EXPECT_EQ(c.display(kStatusParam), "BUS 1 READY (THRU)");
  c.plugin().setParameterPlain(kBusParam, 2.0f);
  c.plugin().setParameterPlain(kMonitorParam, 1.0f);
  EXPECT_EQ(c.display(kStatusParam), "BUS 3 READY (MUTE)");
  c.block();
  EXPECT_EQ(c.display(kStatusParam), "SENDING BUS 3 \xE2\x80\xA2 MUTE");
  c.plugin().setParameterPlain(kBusParam, 3.0f);
  c.plugin().setParameterPlain(kMonitorParam, 0.0f);
  c.block();
  EXPECT_EQ(c.display(kStatusParam), "SENDING BUS 4 \xE2\x80\xA2 THRU");
}

TEST(Status, BusAndTrackOutChangesAdvanceTheCounter) {
  HostedCarrier c;  // not prepared: the notifier leaves the counter alone
  const struct {
    const char* what;
    std::function<void(HostedCarrier&)> change;
    long steps;
  } cases[] = {
      {"bus from the host", [](HostedCarrier& h) { h.plugin().setParameterNormalized(1, 1.0f); },
       1},
      {"track out by text", [](HostedCarrier& h) { h.setText(2, "Mute"); }, 1},
      {"gain", [](HostedCarrier& h) { h.plugin().setParameterNormalized(0, 0.9f); }, 0},
      {"tilt", [](HostedCarrier& h) { h.plugin().setParameterNormalized(3, 0.9f); }, 0},
      {"drive", [](HostedCarrier& h) { h.plugin().setParameterNormalized(4, 0.9f); }, 0},
      {"program", [](HostedCarrier& h) { h.plugin().setProgram(1); }, 2},
  };
  for (const auto& k : cases) {
    const long before = c.status();
    k.change(c);
    EXPECT_EQ(c.status(), before + k.steps) << k.what;
  }
  // The counter wraps early: the change after 998 gives 0, not 999. Its normalized value still
  // divides by 999, so a count of 1 reads as 1/999.
  c.plugin().setParameterPlain(kStatusParam, 998.0f);
  c.plugin().setParameterPlain(kBusParam, 0.0f);
  EXPECT_EQ(c.status(), 0);
  EXPECT_EQ(c.plugin().getParameterNormalized(kStatusParam), 0.0f);
  c.plugin().setParameterPlain(kBusParam, 1.0f);
  EXPECT_EQ(c.plugin().getParameterNormalized(kStatusParam), 1.0f / 999.0f);
}

TEST(Status, NotifierReportsOnItsOwnThreadOnlyOncePrepared) {
  HostedCarrier c;
  c.plugin().setParameterNormalized(kBusParam, 1.0f);  // flag for the first round
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(AutomationLog::instance().snapshot().empty());

  c.block();
  const auto calls = AutomationLog::instance().waitFor(3);
  // Stops the test if the wait timed out, since the lines below index the first three calls.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].index, kMeterParam);
  EXPECT_EQ(calls[1].index, kLedParam);
  EXPECT_EQ(calls[2].index, kStatusParam);
  EXPECT_EQ(calls[1].value, 0.5f);  // LED 1 of 0..2
  EXPECT_EQ(calls[2].value, c.plugin().getParameterNormalized(kStatusParam));
  for (const auto& call : calls) EXPECT_NE(call.thread, std::this_thread::get_id());
  EXPECT_EQ(c.plugin().getParameterNormalized(kLedParam), 0.5f);
  EXPECT_GT(c.plugin().getParameterNormalized(kMeterParam), 0.0f);

  // Muting moves the LED with the next block: LED and status again.
  AutomationLog::instance().clear();
  c.plugin().setParameterNormalized(kMonitorParam, 1.0f);
  c.block();
  bool ledSent = false;
  for (int attempt = 0; attempt < 50 && !ledSent; ++attempt) {
    for (const auto& call : AutomationLog::instance().waitFor(1, 100ms)) {
      // The muted LED state is 2 of 0..2, hence 1.0. Meter and status reports share the log, so
      // the LED call is accepted at any position.
      ledSent = ledSent || (call.index == kLedParam && call.value == 1.0f);
    }
  }
  EXPECT_TRUE(ledSent);
}

TEST(Status, CloseReturnsPromptlyAndSendsNothingAfterwards) {
  for (int i = 0; i < 5; ++i) {
    HostedCarrier c;
    c.block();
    // Three reports prove that the notifier thread is running, so the close below has a live
    // thread to stop.
    AutomationLog::instance().waitFor(3);
    const auto start = std::chrono::steady_clock::now();
    c.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // Counted once close has returned: a thread still running after that could add a call during
    // the 50 ms and change the size.
    const size_t after = AutomationLog::instance().snapshot().size();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(AutomationLog::instance().snapshot().size(), after);
  }
}

}  // namespace
