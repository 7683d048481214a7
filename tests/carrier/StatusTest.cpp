#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CarrierFixture.h"

namespace {

using namespace zqlcar;
using namespace std::chrono_literals;

struct Automation {
  std::int32_t index;
  float value;
  std::thread::id thread;
};

// Host callback recording the automate calls of one instance at a time.
struct AutomationLog {
  static AutomationLog& instance() {
    static AutomationLog log;
    return log;
  }
  static vst::VstIntPtr callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index,
                                 vst::VstIntPtr, void*, float opt) {
    if (opcode == vst::audioMasterVersion) return 2400;
    if (opcode == vst::audioMasterAutomate) {
      AutomationLog& log = instance();
      std::lock_guard<std::mutex> lock(log.mutex);
      log.calls.push_back({index, opt, std::this_thread::get_id()});
      log.changed.notify_all();
    }
    return 0;
  }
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

struct HostedCarrier {
  HostedCarrier() {
    EXPECT_NE(carriertest::privateRegion(), nullptr);
    AutomationLog::instance().clear();
    effect = zql::host::createEffect(&AutomationLog::callback, [] {
      return static_cast<zql::Plugin*>(new CarrierSendPlugin());
    });
  }
  ~HostedCarrier() {
    if (effect != nullptr) effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
  }
  CarrierSendPlugin& plugin() { return *static_cast<CarrierSendPlugin*>(effect->object); }
  std::string display(std::int32_t index) {
    char text[64] = {};
    effect->dispatcher(effect, vst::effGetParamDisplay, index, 0, text, 0.0f);
    return text;
  }
  void block(int frames = 64) {
    std::vector<float> l(frames, 0.3f), r(frames, -0.3f), outL(frames), outR(frames);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, in, out, frames);
  }
  long status() { return std::lround(plugin().getParameterPlain(kStatusParam)); }

  vst::AEffect* effect = nullptr;
};

TEST(Status, DisplayTexts) {
  HostedCarrier c;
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
      {"bus from the host", [](HostedCarrier& h) { h.effect->setParameter(h.effect, 1, 1.0f); }, 1},
      {"track out by text",
       [](HostedCarrier& h) {
         h.effect->dispatcher(h.effect, vst::effString2Parameter, 2, 0, const_cast<char*>("Mute"),
                              0.0f);
       },
       1},
      {"gain", [](HostedCarrier& h) { h.effect->setParameter(h.effect, 0, 0.9f); }, 0},
      {"tilt", [](HostedCarrier& h) { h.effect->setParameter(h.effect, 3, 0.9f); }, 0},
      {"drive", [](HostedCarrier& h) { h.effect->setParameter(h.effect, 4, 0.9f); }, 0},
      {"program", [](HostedCarrier& h) { h.effect->dispatcher(h.effect, 2, 0, 1, nullptr, 0.0f); },
       2},
  };
  for (const auto& k : cases) {
    const long before = c.status();
    k.change(c);
    EXPECT_EQ(c.status(), before + k.steps) << k.what;
  }
  c.plugin().setParameterPlain(kStatusParam, 998.0f);
  c.plugin().setParameterPlain(kBusParam, 0.0f);
  EXPECT_EQ(c.status(), 0);
  EXPECT_EQ(c.plugin().getParameterNormalized(kStatusParam), 0.0f);
  c.plugin().setParameterPlain(kBusParam, 1.0f);
  EXPECT_EQ(c.plugin().getParameterNormalized(kStatusParam), 1.0f / 999.0f);
}

TEST(Status, NotifierReportsOnItsOwnThreadOnlyOncePrepared) {
  HostedCarrier c;
  c.effect->setParameter(c.effect, kBusParam, 1.0f);  // flag for the first round
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(AutomationLog::instance().snapshot().empty());

  c.block();
  const auto calls = AutomationLog::instance().waitFor(3);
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
  c.effect->setParameter(c.effect, kMonitorParam, 1.0f);
  c.block();
  bool ledSent = false;
  for (int attempt = 0; attempt < 50 && !ledSent; ++attempt) {
    for (const auto& call : AutomationLog::instance().waitFor(1, 100ms)) {
      ledSent = ledSent || (call.index == kLedParam && call.value == 1.0f);
    }
  }
  EXPECT_TRUE(ledSent);
}

TEST(Status, CloseReturnsPromptlyAndSendsNothingAfterwards) {
  for (int i = 0; i < 5; ++i) {
    HostedCarrier c;
    c.block();
    AutomationLog::instance().waitFor(3);
    const auto start = std::chrono::steady_clock::now();
    c.effect->dispatcher(c.effect, vst::effClose, 0, 0, nullptr, 0.0f);
    c.effect = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    const size_t after = AutomationLog::instance().snapshot().size();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(AutomationLog::instance().snapshot().size(), after);
  }
}

}  // namespace
