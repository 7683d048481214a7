// Several instances in one process, and what effClose gives back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/blackbox/PluginUnderTest.h"
#include "tests/support/ProcessFootprint.h"

namespace zqltest::blackbox {
namespace {

using zqltest::heapBytesInUse;
using zqltest::threadCount;
using zqltest::threadCountFallsTo;

TEST(InstanceLifetime, TwoInstancesKeepSeparateState) {
  ASSERT_FALSE(pluginPath().empty());
  Host first;
  Host second;
  ASSERT_TRUE(first.load(pluginPath())) << first.error();
  ASSERT_TRUE(second.load(pluginPath())) << second.error();
  ASSERT_NE(first.effect(), second.effect());
  EXPECT_NE(first.effect()->object, second.effect()->object);

  first.setParameter(0, 0.9f);
  EXPECT_EQ(second.getParameter(0), 0.4f);
  first.unload();

  second.setParameter(0, 0.6f);
  EXPECT_EQ(second.getParameter(0), 0.6f);
}

// Every instance owns a background thread and its buffers; effClose must end
// the one and free the other, and nothing may call the host afterwards.
TEST(InstanceLifetime, CloseGivesBackThreadsAndMemory) {
  ASSERT_FALSE(pluginPath().empty());
  Host keeper;  // keeps the library mapped, as a host with other instances would
  ASSERT_TRUE(keeper.load(pluginPath())) << keeper.error();
  const std::size_t threads = threadCount();
  const auto openClose = [](int times) {
    for (int i = 0; i < times; ++i) {
      Host host;
      ASSERT_TRUE(host.load(pluginPath())) << host.error();
    }
  };
  openClose(10);  // warm up allocator arenas
  ASSERT_TRUE(threadCountFallsTo(threads)) << threadCount() << " threads, expected " << threads;
  const std::size_t strays = Host::strayCalls().snapshot().size();
  const std::size_t heapBefore = heapBytesInUse();

  constexpr int kCycles = 300;
  constexpr std::size_t kAllowedGrowthBytes = 1 << 20;
  openClose(kCycles);

  EXPECT_TRUE(threadCountFallsTo(threads)) << threadCount() << " threads, expected " << threads;
  EXPECT_LT(heapBytesInUse(), heapBefore + kAllowedGrowthBytes)
      << "the heap grew from " << heapBefore << " bytes over " << kCycles << " cycles";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Host::strayCalls().snapshot().size(), strays) << "a closed instance called the host";
}

}  // namespace
}  // namespace zqltest::blackbox
