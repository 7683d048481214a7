/*
 * Measures what prepared but idle instances cost in CPU time, and how long single host requests
 * take. Idle cost is the process's CPU time over a sleep of the calling thread, so whatever is
 * used meanwhile comes from other threads. The instances and the bare sleeping threads go through
 * the same measurement, which makes their figures directly comparable. Requests are repeated on
 * one fresh instance and averaged.
 */
#include "bench/IdleCost.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tools/vst2hosting/VstHost.h"

namespace zqlbench {
namespace {

constexpr std::int32_t kToolsRequest = 0x5A516C73;  // 'ZQls'
constexpr vst::VstIntPtr kDescribe = 1;
constexpr int kRequestRepeats = 2000;
constexpr auto kSettle = std::chrono::milliseconds(200);
constexpr auto kNotifierSleep = std::chrono::milliseconds(5);

double processCpuSeconds() {
  timespec t{};
  // This clock sums all threads of the process, so it includes threads that a loaded library has
  // started.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::unique_ptr<zqlvst2hosting::Host> preparedInstance(const std::string& library) {
  auto host = std::make_unique<zqlvst2hosting::Host>();
  // Null stands for a library that could not be loaded; otherwise the instance is returned opened
  // and resumed, but no block has been processed.
  if (!host->load(library)) return nullptr;
  host->open();
  host->resume();
  return host;
}

// Mean time of one request; the request answers the size of what it returned.
RequestCost timeRequest(const std::string& library,
                        const std::function<vst::VstIntPtr(zqlvst2hosting::Host&)>& request) {
  RequestCost cost;
  auto host = preparedInstance(library);
  if (!host) return cost;
  // The first request is left out of the timing. It shows whether the plug-in answers at all and
  // how large the answer is; zero or less counts as no answer.
  const vst::VstIntPtr first = request(*host);
  if (first <= 0) return cost;
  cost.answered = true;
  cost.bytes = static_cast<std::size_t>(first);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequestRepeats; ++i) request(*host);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  // 2000 requests in 10 ms give 5 microseconds each.
  cost.microseconds = spent.count() / kRequestRepeats;
  return cost;
}

// CPU time of this process while the calling thread sleeps for `seconds`.
IdleCost measureWhileSleeping(int instances, double seconds) {
  std::this_thread::sleep_for(kSettle);  // past the first report of each instance
  const double cpuBefore = processCpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double cpu = processCpuSeconds() - cpuBefore;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
  IdleCost cost;
  cost.ok = true;
  cost.instances = instances;
  cost.seconds = wall.count();
  // Divides by the measured time, because a sleep may last longer than requested. For example,
  // 0.012 CPU seconds for 20 instances over 3 seconds give 0.0002.
  cost.cpuSecondsPerInstanceSecond = cpu / (instances * wall.count());
  return cost;
}

}  // namespace

IdleCost measureIdle(const std::string& library, int instances, double seconds) {
  // Owns the instances until the measurement has returned. If one fails to load, those already
  // created are released and the result is not ok.
  std::vector<std::unique_ptr<zqlvst2hosting::Host>> hosts;
  for (int i = 0; i < instances; ++i) {
    auto host = preparedInstance(library);
    if (!host) return {};
    hosts.push_back(std::move(host));
  }
  return measureWhileSleeping(instances, seconds);
}

IdleCost measureSleepLoop(int threads, double seconds) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> sleepers;
  for (int i = 0; i < threads; ++i) {
    sleepers.emplace_back([&stop] {
      while (!stop.load(std::memory_order_acquire)) std::this_thread::sleep_for(kNotifierSleep);
    });
  }
  const IdleCost cost = measureWhileSleeping(threads, seconds);
  // The threads refer to the local flag, so they must be joined before it goes out of scope; each
  // one leaves after its current sleep.
  stop.store(true, std::memory_order_release);
  for (std::thread& sleeper : sleepers) sleeper.join();
  return cost;
}

RequestCost measureGetChunk(const std::string& library) {
  return timeRequest(library, [](zqlvst2hosting::Host& host) {
    void* chunk = nullptr;
    return host.dispatch(vst::effGetChunk, 0, 0, &chunk);
  });
}

RequestCost measureDescribe(const std::string& library) {
  return timeRequest(library, [](zqlvst2hosting::Host& host) {
    const char* document = nullptr;
    return host.dispatch(vst::effVendorSpecific, kToolsRequest, kDescribe, &document);
  });
}

}  // namespace zqlbench
