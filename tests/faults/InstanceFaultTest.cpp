// Instances closed while their notifier is inside the host, many at once,
// and many one after another: nothing is used after effClose, and threads,
// mappings and memory come back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/HostFixture.h"
#include "tests/support/ProcessFootprint.h"

namespace zqltest::faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// These indexes and kBusParam and kTrackOutParam go straight to setParameter and getParameter, so
// they must follow the plug-in's own parameter order.
constexpr vst::VstInt32 kGainParam = 0;
constexpr vst::VstInt32 kBusParam = 1;
constexpr vst::VstInt32 kTrackOutParam = 2;
constexpr const char* kRegionName = "quorlab_tambril_link_v1";

// A library that fails to load ends the test in SetUp: a fatal failure there keeps the test body
// from running.
class InstanceFaults : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.ok()) << library.error(); }
  PluginLibrary library;
};

// A host that takes its time over each automate call and reads the value and
// its text back meanwhile, as a host updating its view would.
struct SlowHost {
  std::chrono::milliseconds delay{0};
  std::atomic<int> entered{0};
  std::atomic<bool> inside{false};
  // Raised by the test only once effClose has returned, so any automate call that sees it came too
  // late and is counted in afterClose.
  std::atomic<bool> closed{false};
  std::atomic<int> afterClose{0};
};
// The host callback is a plain function with no user pointer, so the test and the notifier's
// thread share their state through this one object.
SlowHost slow;

vst::VstIntPtr slowHost(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                        vst::VstIntPtr, void*, float) {
  if (opcode == vst::audioMasterVersion) return 2400;
  if (opcode != vst::audioMasterAutomate) return 0;
  // Leaves before touching effect, which may no longer exist once the instance is closed.
  if (slow.closed) {
    slow.afterClose.fetch_add(1);
    return 0;
  }
  slow.entered.fetch_add(1);
  slow.inside = true;
  std::this_thread::sleep_for(slow.delay);
  // Calls back into the plug-in from within its own host call. If effClose did not wait for this
  // call to end, these two reads would use an effect that is already gone.
  effect->getParameter(effect, index);
  char text[64];
  zqltest::dispatch(effect, vst::effGetParamDisplay, index, 0, text);
  slow.inside = false;
  return 0;
}

TEST_F(InstanceFaults, CloseWhileTheNotifierIsInTheHost) {
  constexpr int kRepeats = 4;
  const std::chrono::milliseconds delays[] = {0ms, 2ms, 20ms};
  int tried = 0;
  for (const auto delay : delays) {
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
      SCOPED_TRACE(testing::Message() << delay.count() << " ms in the host, repeat " << repeat);
      // The state is reset before the instance exists, since its notifier may call the host at any
      // time after that.
      slow.delay = delay;
      slow.entered = 0;
      slow.inside = false;
      slow.closed = false;
      Instance instance(library, &slowHost);
      ASSERT_NE(instance.effect(), nullptr);
      // A block prepares the plug-in; the notifier's rounds then report the
      // meter, LED and status, and the track-out changes keep them coming.
      const auto deadline = Clock::now() + 2s;
      for (int block = 0; slow.entered == 0 && Clock::now() < deadline; ++block) {
        // Alternates between 0 and 1, so each block changes the value.
        instance.effect()->setParameter(instance.effect(), kTrackOutParam,
                                        static_cast<float>(block % 2));
        Stereo in = Stereo::input(64);
        Stereo out(64, 0.0f);
        instance.process(in.pointers(), out.pointers(), 64);
        std::this_thread::sleep_for(1ms);
      }
      ASSERT_GT(slow.entered, 0) << "the notifier never called the host";
      while (delay > 0ms && !slow.inside && Clock::now() < deadline) std::this_thread::yield();

      // With a delay the close starts after the callback was seen inside, unless the deadline
      // passed first. With 0 ms there is no such wait, and the close may meet the notifier at any
      // point.
      const auto start = Clock::now();
      instance.close();
      // The time allowed grows with the delay: 500 ms for no delay, 560 ms for 20 ms.
      const auto took = Clock::now() - start;
      slow.closed = true;
      EXPECT_FALSE(slow.inside) << "effClose returned while the notifier was in the host";
      // The round in progress may make its three calls, then one sleep.
      EXPECT_LT(took, 3 * delay + 500ms);
      // A notifier that outlived the close gets time to call again. The wait is longer than the
      // longest delay of 20 ms.
      std::this_thread::sleep_for(30ms);
      EXPECT_EQ(slow.afterClose, 0) << "the host was called after effClose";
      ++tried;
    }
  }
  reportFaultsTried("effClose while the notifier sends", tried);
}

TEST_F(InstanceFaults, SixtyFourInstancesAtOnce) {
  constexpr int kInstances = 64;
  constexpr int kAudioThreads = 4;  // one bus each
  constexpr int kBlocks = 40;
  const std::size_t threadsBefore = baselineThreadCount();
  std::vector<std::unique_ptr<Instance>> instances;
  for (int i = 0; i < kInstances; ++i) {
    instances.push_back(std::make_unique<Instance>(library));
    ASSERT_NE(instances.back()->effect(), nullptr) << "instance " << i;
    vst::AEffect* effect = instances.back()->effect();
    // Gains run from 0 for instance 0 to 1 for instance 63, all different, so a value shared
    // between instances would show below.
    effect->setParameter(effect, kGainParam, static_cast<float>(i) / (kInstances - 1));
    // The remainders 0 to 3 become 0, 1/3, 2/3 and 1. Instance 10, for example, has remainder 2
    // and gets 2/3.
    effect->setParameter(effect, kBusParam, static_cast<float>(i % kAudioThreads) / 3.0f);
  }
  EXPECT_EQ(threadCount(), threadsBefore + kInstances) << "one notifier thread per instance";

  std::atomic<int> wrongOutputs{0};
  std::vector<std::thread> audio;
  for (int t = 0; t < kAudioThreads; ++t) {
    audio.emplace_back([&, t] {
      Stereo in = Stereo::input(256);
      Stereo out(256, 0.0f);
      for (int block = 0; block < kBlocks; ++block) {
        // Thread 1 takes instances 1, 5, 9 and so on up to 61. The stride equals the bus remainder
        // above, so an instance is processed by one thread only and a bus is fed by one thread
        // only.
        for (int i = t; i < kInstances; i += kAudioThreads) {
          instances[i]->process(in.pointers(), out.pointers(), 256);
          // The track must pass bit for bit whatever gain the instance was given.
          if (out.left != in.left || out.right != in.right) wrongOutputs.fetch_add(1);
        }
      }
    });
  }
  for (auto& thread : audio) thread.join();
  EXPECT_EQ(wrongOutputs, 0);
  for (int i = 0; i < kInstances; ++i) {
    vst::AEffect* effect = instances[i]->effect();
    EXPECT_EQ(effect->getParameter(effect, kGainParam), static_cast<float>(i) / (kInstances - 1))
        << "instance " << i << " lost its own value";
  }
  // Destroys the instances while the fixture still holds the library, so the count below shows
  // whether their threads end without an unload.
  instances.clear();
  EXPECT_TRUE(threadCountFallsTo(threadsBefore))
      << threadCount() << " threads, expected " << threadsBefore;
  reportFaultsTried("instances at once", kInstances);
}

// Counts the lines of the process map that name the region, one line for each mapping. The result
// is 0 if the map cannot be read.
std::size_t regionMappings() {
  std::ifstream maps("/proc/self/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(kRegionName) != std::string::npos) ++count;
  }
  return count;
}

// Each cycle is a host that opens the library, makes an instance, runs it
// long enough for its notifier to sleep, closes it and closes the library.
TEST(InstanceCycles, TwoHundredLeaveNothingBehind) {
  constexpr int kWarmUp = 10;
  constexpr int kCycles = 200;
  constexpr std::size_t kMappingSlack = 8;  // allocator and thread-stack caches
  // Spread over 200 cycles this is about 5.2 kB each, so a steady leak larger than that fails the
  // test.
  constexpr std::size_t kHeapSlack = 1u << 20;
  // Locals die in reverse order, so the instance goes before the library that holds its code. A
  // failed ASSERT leaves only this lambda, and the next cycle still runs.
  const auto cycle = [] {
    PluginLibrary library;
    ASSERT_TRUE(library.ok()) << library.error();
    Instance instance(library);
    ASSERT_NE(instance.effect(), nullptr);
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    instance.dispatch(vst::effSetBlockSize, 0, 256);
    instance.dispatch(vst::effMainsChanged, 0, 1);
    Stereo in = Stereo::input(256);
    Stereo out(256, 0.0f);
    for (int block = 0; block < 4; ++block) instance.process(in.pointers(), out.pointers(), 256);
    ASSERT_EQ(out.left, in.left);
    std::this_thread::sleep_for(2ms);
  };
  // The first cycles fill caches and make one-time allocations, which would otherwise count as
  // leaks against the figures taken next.
  for (int i = 0; i < kWarmUp; ++i) cycle();
  const std::size_t threads = baselineThreadCount();
  const std::size_t mappings = mappingCount();
  const std::size_t region = regionMappings();
  const std::size_t heap = heapBytesInUse();

  for (int i = 0; i < kCycles; ++i) cycle();

  EXPECT_TRUE(threadCountFallsTo(threads)) << threadCount() << " threads, expected " << threads;
  // Ten loads have happened by now, so a mapping left by each would already show here. The next
  // check covers the 200 that followed.
  EXPECT_LE(region, 1u) << "earlier loads of the library mapped the region again";
  EXPECT_EQ(regionMappings(), region) << "the region was mapped again";
  EXPECT_LE(mappingCount(), mappings + kMappingSlack) << mappings << " mappings before";
  EXPECT_LT(heapBytesInUse(), heap + kHeapSlack) << heap << " bytes in use before";
  reportFaultsTried("open, create, process, close and unload cycles", kCycles);
}

}  // namespace
}  // namespace zqltest::faults
