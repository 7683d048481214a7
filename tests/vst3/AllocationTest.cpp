// process allocates nothing, whatever the host brings: queues, programs,
// contexts, blocks longer than announced. And instances released give
// their memory back. Its own program: it replaces malloc.
#include "tests/support/HeapCounter.h"
#include "tests/support/ProcessFootprint.h"
#include "tests/vst3/EditionFixture.h"

namespace zqltest::vst3edition {
namespace {

TEST_F(Edition, ProcessAllocatesNothing) {
  if (!heap::replaced()) GTEST_SKIP() << "the sanitizer owns malloc";
  ASSERT_TRUE(heap::counting()) << "malloc is not ours; the count would prove nothing";
  constexpr int kAnnounced = 1024;
  auto instance = makeInstance({kSampleRate, kAnnounced});
  Stereo in(4096);
  Stereo out(4096);
  in.fill(0);
  const Settings settings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-12, 2, 1, 0, 0}};
  ParameterChanges inputs;
  ParameterChanges outputs;
  vst3::ProcessContext context{};
  context.sampleRate = kSampleRate;
  int blocks = 0;
  int allocated = 0;
  for (int b = 0; b < 200; ++b) {
    inputs.clear();
    outputs.clear();
    queueControls(inputs, settings[b % 4]);
    if (b % 9 == 4) inputs.add(kProgramChange, 0, (b % 4) / 3.0);
    context.state = b % 2 != 0 ? vst3::uint32{vst3::ProcessContext::kPlaying} : 0u;
    context.projectTimeSamples = 1000 * b;
    Stereo& target = b % 3 == 0 ? in : out;
    // Longer than announced every seventh block.
    const int frames = b % 7 == 0 ? 4096 : 1 + (b * 37) % kAnnounced;
    const AudioBlock block{in.data(), 2,       target.data(), 2,
                           frames,    &inputs, &outputs,      b % 5 != 0 ? &context : nullptr};
    allocated += heap::allocationsIn([&] { instance->process(block); });
    ++blocks;
  }
  EXPECT_EQ(allocated, 0) << "allocations in " << blocks << " blocks";

  // The first block after a new setActive starts from the buffers it has.
  instance->stop();
  ASSERT_EQ(instance->start({kSampleRate, kAnnounced}), vst3::kResultOk);
  inputs.clear();
  queueControls(inputs, settings[1]);
  EXPECT_EQ(heap::allocationsIn([&] {
              instance->process({in.data(), 2, out.data(), 2, 512, &inputs, &outputs});
            }),
            0)
      << "allocations in the first block after setActive";
}

// An instance holds its plug-in and buffers: many made and released leave
// the heap as one instance alive grows it, or less.
TEST_F(Edition, ReleasedInstancesGiveTheirMemoryBack) {
  constexpr int kInstances = 30;
  const auto cycle = [&] {
    auto instance = makeInstance({kSampleRate, 2048});
    Stereo in(256);
    in.fill(0);
    instance->process({in.data(), 2, in.data(), 2, 256});
    instance->stop();
    instance->release();
  };
  cycle();
  const std::size_t before = heapBytesInUse();
  auto alive = makeInstance({kSampleRate, 2048});
  const std::size_t oneInstance = heapBytesInUse() - before;
  alive.reset();
  ASSERT_GT(oneInstance, 0u);
  const std::size_t start = heapBytesInUse();
  for (int i = 0; i < kInstances; ++i) cycle();
  const std::size_t grown = heapBytesInUse() > start ? heapBytesInUse() - start : 0;
  EXPECT_LT(grown, oneInstance) << kInstances << " instances made and released grew the heap by "
                                << grown << " bytes; one instance takes " << oneInstance;
}

}  // namespace
}  // namespace zqltest::vst3edition
