// Counts the heap allocations made inside the audio-thread calls, by the
// plug-in as much as by anything else, through malloc itself.
#include "tests/clap/ClapFixture.h"
#include "tests/support/HeapCounter.h"

namespace zqltest::clap {
namespace {

// Buffers, settings and event lists are prepared outside the counted lambdas, so a nonzero count
// comes from the start, process, reset, flush or stop call itself.
TEST_F(ClapEdition, AudioThreadCallsAllocateNothing) {
  if (!heap::replaced()) GTEST_SKIP() << "the sanitizer owns malloc";
  // A counter that is not hooked in would report zero and let the checks below pass.
  ASSERT_TRUE(heap::counting()) << "malloc is not ours; the count would prove nothing";
  ASSERT_TRUE(host().activate(kSampleRate, 1, kMaxFrames));
  Stereo in(kMaxFrames);
  Stereo out(kMaxFrames);
  in.fill(0);
  const Settings settings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-12, 2, 1, 0, 0}};
  const abi::EventTransport rolling = [] {
    abi::EventTransport t{};
    t.header = {sizeof(t), 0, abi::kCoreEventSpaceId, abi::kEventTransport, 0};
    t.flags = abi::kTransportHasSecondsTimeline | abi::kTransportIsPlaying;
    t.song_pos_seconds = 3 * abi::kSecTimeFactor;
    return t;
  }();
  InputEventList events;
  OutputEventList told;

  EXPECT_EQ(heap::allocationsIn([&] { host().startProcessing(); }), 0) << "start_processing";
  int allocations = 0;
  int blocks = 0;
  for (int b = 0; b < 200; ++b) {
    events.clear();
    told.clear();
    addSettings(events, settings[b % 4], static_cast<std::uint32_t>(b % 3));
    // Blocks whose number divides by 7 have the full 4096 frames. The others stay within 1024: b =
    // 1 gives 38 and b = 29 gives 50. None is shorter than three frames, so event times 0 to 2
    // fall inside the block.
    const auto frames = static_cast<int>(b % 7 == 0 ? kMaxFrames : 1 + (b * 37) % 1024);
    Stereo& target = b % 3 == 0 ? in : out;
    const abi::EventTransport* transport = b % 5 == 0 ? &rolling : nullptr;
    allocations +=
        heap::allocationsIn([&] { clap->run(in, target, frames, &events, &told, transport); });
    ++blocks;
    if (b % 50 == 49) {
      allocations += heap::allocationsIn([&] { host().reset(); });
      // The list still holds the values of the block just run, as it is cleared only at the top of
      // the loop.
      allocations += heap::allocationsIn([&] { host().flush(&events, &told); });
    }
  }
  EXPECT_EQ(allocations, 0) << "allocations in " << blocks << " blocks, resets and flushes";
  EXPECT_EQ(heap::allocationsIn([&] { host().stopProcessing(); }), 0) << "stop_processing";

  // The first block after a new activate, with a state loaded since.
  host().deactivate();
  ASSERT_TRUE(host().activate(kSampleRate, 1, 512));
  clap->set(settings[1]);
  ASSERT_TRUE(host().startProcessing());
  // The events are left from block 199, so this block also applies settings[3] at frame 1, over
  // the state just loaded.
  EXPECT_EQ(heap::allocationsIn([&] { clap->run(in, out, 512, &events, &told); }), 0)
      << "the first block after activate";
}

}  // namespace
}  // namespace zqltest::clap
