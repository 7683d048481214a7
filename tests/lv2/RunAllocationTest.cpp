// Counts the heap allocations made inside run, by the bundle's binary as
// much as by anything else, through malloc itself.
#include <cstdlib>

#include "tests/lv2/EditionFixture.h"
#include "tests/support/AllocationCounter.h"

namespace zqltest::lv2 {
namespace {

TEST_F(Edition, RunAllocatesNothing) {
  if (!allocationsCounted()) GTEST_SKIP() << "the sanitizer owns malloc";
  InstanceSetup setup;
  setup.maxBlockLength = 1024;
  auto lv2 = makeInstance(setup);
  Stereo in(4096);
  Stereo out(4096);
  in.fill(0);
  const Settings settings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-12, 2, 1, 0, 0}};

  // Probed first, so that a fault shows on this thread's counter only.
  {
    AllocationCount probe;
    void* volatile p = std::malloc(16);
    const int counted = probe.stop();
    std::free(p);
    ASSERT_EQ(counted, 1) << "malloc is not ours; the count would prove nothing";
  }

  int runs = 0;
  int allocated = 0;
  for (int b = 0; b < 200; ++b) {
    setControls(*lv2, settings[b % 4]);
    if (b % 5 == 0) lv2->sendPosition(b % 3, b % 2 ? 1.0f : 0.0f, 1000 * b);
    const bool inPlace = b % 3 == 0;
    Stereo& target = inPlace ? in : out;
    lv2->connectAudio(in.left.data(), in.right.data(), target.left.data(), target.right.data());
    // Longer than announced every seventh block: what fits is conditioned.
    const auto frames = static_cast<std::uint32_t>(b % 7 == 0 ? 4096 : 1 + (b * 37) % 1024);
    AllocationCount count;
    lv2->run(frames);
    allocated += count.stop();
    ++runs;
  }
  EXPECT_EQ(allocated, 0) << "allocations in " << runs << " runs";

  // After blocks longer than announced, the first run after a new activate
  // starts from the controls in the buffers it has.
  lv2->activate();
  setControls(*lv2, settings[1]);
  AllocationCount count;
  lv2->run(512);
  EXPECT_EQ(count.stop(), 0) << "allocations in the first run after activate";
}

}  // namespace
}  // namespace zqltest::lv2
