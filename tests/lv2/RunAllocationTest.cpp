// Counts the heap allocations made inside run, by the bundle's binary as
// much as by anything else, through malloc itself.
#include "tests/lv2/EditionFixture.h"
#include "tests/support/HeapCounter.h"

namespace zqltest::lv2 {
namespace {

TEST_F(Edition, RunAllocatesNothing) {
  if (!heap::replaced()) GTEST_SKIP() << "the sanitizer owns malloc";
  ASSERT_TRUE(heap::counting()) << "malloc is not ours; the count would prove nothing";
  InstanceSetup setup;
  setup.maxBlockLength = 1024;
  auto lv2 = makeInstance(setup);
  Stereo in(4096);
  Stereo out(4096);
  in.fill(0);
  const Settings settings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-12, 2, 1, 0, 0}};

  int runs = 0;
  int allocations = 0;
  for (int b = 0; b < 200; ++b) {
    setControls(*lv2, settings[b % 4]);
    if (b % 5 == 0) lv2->sendPosition(b % 3, b % 2 ? 1.0f : 0.0f, 1000 * b);
    const bool inPlace = b % 3 == 0;
    Stereo& target = inPlace ? in : out;
    lv2->connectAudio(in.left.data(), in.right.data(), target.left.data(), target.right.data());
    // Longer than announced every seventh block: what fits is conditioned.
    const auto frames = static_cast<std::uint32_t>(b % 7 == 0 ? 4096 : 1 + (b * 37) % 1024);
    allocations += heap::allocationsIn([&] { lv2->run(frames); });
    ++runs;
  }
  EXPECT_EQ(allocations, 0) << "allocations in " << runs << " runs";

  // After blocks longer than announced, the first run after a new activate
  // starts from the controls in the buffers it has.
  lv2->activate();
  setControls(*lv2, settings[1]);
  EXPECT_EQ(heap::allocationsIn([&] { lv2->run(512); }), 0)
      << "allocations in the first run after activate";
}

}  // namespace
}  // namespace zqltest::lv2
