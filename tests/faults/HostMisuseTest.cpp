// Hosts that hand the plug-in null arrays and channels, odd frame counts,
// sample rates and block sizes: the plug-in keeps passing the track through,
// keeps its carrier finite and never writes where it should not.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/faults/HostFixture.h"
#include "tests/support/ProcessFootprint.h"

namespace zqltest::faults {
namespace {

constexpr vst::VstInt32 kBusParam = 1;
constexpr vst::VstInt32 kTrackOutParam = 2;
constexpr vst::VstInt32 kTiltParam = 3;
constexpr vst::VstInt32 kDriveParam = 4;
constexpr int kTestBus = 3;  // "Bus 4", out of the way of the other suites
constexpr float kCarrierBound = 8.0f;
// 1088 frames. A block up to this length must reach the carrier whole; one of 2049 frames must
// carry at least 1088.
constexpr int kSmallestCarrierBuffer = 1024 + 64;
// 64 MiB.
constexpr std::size_t kAllowedHeapGrowth = 64u << 20;

class HostMisuse : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the library
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(library.ok()) << library.error(); }

  // Brightening and harmonics on, so that both stages see what the host did.
  void useEveryStage(Instance& instance) {
    // Parameters are set in the 0 to 1 range. The top of the bus parameter has to select kTestBus,
    // since expectSoundBlocks looks for the carrier there.
    instance.effect()->setParameter(instance.effect(), kBusParam, 1.0f);
    instance.effect()->setParameter(instance.effect(), kTiltParam, 1.0f);
    instance.effect()->setParameter(instance.effect(), kDriveParam, 0.5f);
  }

  // Blocks with proper buffers: the track passes unchanged and the carrier
  // arrives on the test bus, finite.
  void expectSoundBlocks(Instance& instance, int frames, const std::string& what) {
    zqlcar::LinkReader reader;
    // A fatal assertion leaves just this helper; the calling test goes on with its next case.
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened) << what;
    // Other processes may write to the bus as well, so the count can rise by more than the four
    // blocks below, and the check asks for at least 4.
    const std::uint32_t before = reader.writeCount(kTestBus);
    for (int block = 0; block < 4; ++block) {
      Stereo in = Stereo::input(frames);
      // Input samples stay below 1 in size, so a 7 left in the output means a frame was not
      // written.
      Stereo out(frames, 7.0f);
      instance.process(in.pointers(), out.pointers(), frames);
      ASSERT_EQ(out.left, in.left) << what;
      ASSERT_EQ(out.right, in.right) << what;
    }
    EXPECT_GE(reader.writeCount(kTestBus) - before, 4u) << what << ": nothing published";
    // The write count alone could come from another process. This finds a block that carries our
    // own sample position.
    const auto slot = newestOwnCarrier(kTestBus);
    ASSERT_NE(slot, nullptr) << what << ": no block of ours on the bus";
    // A block longer than the buffers prepared for it publishes what fits.
    EXPECT_GE(slot->frameCount, std::min(frames, kSmallestCarrierBuffer)) << what;
    EXPECT_LE(slot->frameCount, std::min(frames, zqlcar::kLinkMaxFrames)) << what;
    EXPECT_TRUE(carrierIsSound(*slot, kCarrierBound)) << what << ": peak " << slot->peak;
    for (int p = 0; p < instance.effect()->numParams; ++p) {
      const float value = instance.effect()->getParameter(instance.effect(), p);
      // Written as a test for being inside the range, so that NaN fails it too.
      EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << what << ": parameter " << p << " " << value;
    }
  }

  // A fixture member, so it outlives the Instance objects in the test bodies, whose destructors
  // still call into the plug-in.
  PluginLibrary library;
};

// Which arrays and channel pointers the host passes.
struct Wiring {
  const char* name;
  bool inputArray, inLeft, inRight;
  bool outputArray, outLeft, outRight;
  // For InPlace and Crossed the output pointers are replaced by the input buffers, so outLeft and
  // outRight then have no effect.
  enum Outputs { Separate, InPlace, Crossed } outputs = Separate;
};

TEST_F(HostMisuse, NullArraysAndChannels) {
  constexpr int kFrames = 301;  // not a whole number of any vector width
  const Wiring wirings[] = {
      {"no input array", false, false, false, true, true, true},
      {"no output array", true, true, true, false, false, false},
      {"neither array", false, false, false, false, false, false},
      {"null input channels", true, false, false, true, true, true},
      {"null left input", true, false, true, true, true, true},
      {"null right input", true, true, false, true, true, true},
      {"null output channels", true, true, true, true, false, false},
      {"null left output", true, true, true, true, false, true},
      {"null right output", true, true, true, true, true, false},
      {"in place", true, true, true, true, true, true, Wiring::InPlace},
      {"crossed in place", true, true, true, true, true, true, Wiring::Crossed},
  };
  int tried = 0;
  for (const Wiring& w : wirings) {
    for (const bool muted : {false, true}) {
      const std::string what = std::string(w.name) + (muted ? ", muted" : ", thru");
      // A new instance for each combination, so nothing left behind by one wiring can hide or
      // cause a failure in the next.
      Instance instance(library);
      ASSERT_NE(instance.effect(), nullptr);
      instance.effect()->setParameter(instance.effect(), kTrackOutParam, muted ? 1.0f : 0.0f);

      Stereo in = Stereo::input(kFrames);
      // The in-place wirings overwrite the input, so the expected samples come from a second copy.
      const Stereo original = Stereo::input(kFrames);
      Stereo out(kFrames, 7.0f);
      float* inputs[2] = {w.inLeft ? in.left.data() : nullptr,
                          w.inRight ? in.right.data() : nullptr};
      float* outputs[2] = {w.outLeft ? out.left.data() : nullptr,
                           w.outRight ? out.right.data() : nullptr};
      if (w.outputs == Wiring::InPlace) {
        outputs[0] = in.left.data();
        outputs[1] = in.right.data();
      } else if (w.outputs == Wiring::Crossed) {
        // Each output lands on the other channel's input. Frame 0 holds 0.5 left and -0.25 right
        // and must end up swapped; copying one whole channel before reading the other would lose
        // the second.
        outputs[0] = in.right.data();
        outputs[1] = in.left.data();
      }
      instance.process(w.inputArray ? inputs : nullptr, w.outputArray ? outputs : nullptr, kFrames);
      ++tried;

      // A missing left channel reads as silence, a missing right as the left.
      for (int i = 0; i < kFrames; ++i) {
        const float l = w.inputArray && w.inLeft ? original.left[i] : 0.0f;
        // Falls back to l and not to silence, so with no input array both are 0, with the right
        // missing both carry the left, and with the left missing just the right is heard.
        const float r = w.inputArray && w.inRight ? original.right[i] : l;
        const float expected[2] = {muted ? 0.0f : l, muted ? 0.0f : r};
        for (int c = 0; c < 2; ++c) {
          if (!w.outputArray || outputs[c] == nullptr) continue;
          ASSERT_EQ(outputs[c][i], expected[c]) << what << ": output " << c << " frame " << i;
        }
        // Only with separate buffers must the input stay untouched; in the other two wirings it is
        // the output.
        if (w.outputs == Wiring::Separate) {
          ASSERT_EQ(in.left[i], original.left[i]) << what << ": input written at " << i;
          ASSERT_EQ(in.right[i], original.right[i]) << what << ": input written at " << i;
        }
      }
      // The track has to be unmuted first, because expectSoundBlocks requires the output to equal
      // the input.
      instance.effect()->setParameter(instance.effect(), kTrackOutParam, 0.0f);
      useEveryStage(instance);
      expectSoundBlocks(instance, 64, what + ", afterwards");
    }
  }
  reportFaultsTried("null arrays and channels", tried);
}

TEST_F(HostMisuse, FrameCounts) {
  Instance instance(library);
  ASSERT_NE(instance.effect(), nullptr);
  useEveryStage(instance);
  // Lengths on both sides of 8, 1088 and 2048, then one of 2097152 frames. They share one
  // instance, so each block also follows whatever the previous length left behind.
  const vst::VstInt32 passed[] = {1, 2, 7, 8, 9, 1087, 1088, 1089, 2048, 2049, 1 << 21};
  int tried = 0;
  for (const vst::VstInt32 frames : passed) {
    SCOPED_TRACE(frames);
    expectSoundBlocks(instance, frames, std::to_string(frames) + " frames");
    ++tried;
  }
  // Nothing is read or written for a frame count below 1.
  const vst::VstInt32 refused[] = {0, -1, -512, std::numeric_limits<vst::VstInt32>::min()};
  for (const vst::VstInt32 frames : refused) {
    Stereo in = Stereo::input(64);
    const Stereo original = Stereo::input(64);
    Stereo out(64, 7.0f);
    // The buffers are real and 64 frames long, so a count that was wrongly accepted shows as
    // changed samples and not just as a crash.
    instance.process(in.pointers(), out.pointers(), frames);
    EXPECT_EQ(in.left, original.left) << frames;
    EXPECT_EQ(out.left, std::vector<float>(64, 7.0f)) << frames;
    EXPECT_EQ(out.right, std::vector<float>(64, 7.0f)) << frames;
    ++tried;
  }
  reportFaultsTried("frame counts", tried);
}

TEST_F(HostMisuse, SampleRates) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // No particular rate is expected back: the test asks that the track passes and the carrier stays
  // finite and bounded. With one instance for all rates, a NaN or infinity stuck in the processing
  // state would also fail the ordinary rates near the end.
  const float rates[] = {0.0f,
                         -44100.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         kInf,
                         -kInf,
                         1e30f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         1.0f,
                         8000.0f,
                         8000.5f,
                         1e7f};
  Instance instance(library);
  ASSERT_NE(instance.effect(), nullptr);
  useEveryStage(instance);
  int tried = 0;
  for (const float rate : rates) {
    const std::string what = "sample rate " + std::to_string(rate);
    // The rate travels in the float argument. Blocks follow first without a resume and then, after
    // the rate is sent again, with one, so both ways of taking up a new rate are tried.
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    expectSoundBlocks(instance, 512, what);
    instance.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    instance.dispatch(vst::effMainsChanged, 0, 1);
    expectSoundBlocks(instance, 512, what + ", resumed");
    ++tried;
  }
  reportFaultsTried("sample rates", tried);
}

TEST_F(HostMisuse, BlockSizes) {
  // The last size does not fit in 32 bits where VstIntPtr has 64; cut down to 32 bits it would
  // read as -1.
  const vst::VstIntPtr sizes[] = {0,
                                  -1,
                                  -4096,
                                  std::numeric_limits<vst::VstInt32>::min(),
                                  1 << 24,
                                  1 << 30,
                                  std::numeric_limits<vst::VstInt32>::max(),
                                  std::numeric_limits<vst::VstIntPtr>::max()};
  int tried = 0;
  for (const vst::VstIntPtr size : sizes) {
    for (const bool resume : {false, true}) {
      const std::string what =
          "block size " + std::to_string(size) + (resume ? ", resumed" : ", first block");
      // Every size meets a fresh instance, so buffers prepared for an earlier size cannot help it.
      Instance instance(library);
      ASSERT_NE(instance.effect(), nullptr);
      useEveryStage(instance);
      // Measured after the instance exists, so the limit applies to what the block size, the
      // resume and the blocks add. Taking the size at its word would break it: 1 << 24 floats for
      // a single channel are already 64 MiB, and the growth must stay below that.
      const std::size_t heapBefore = heapBytesInUse();
      instance.dispatch(vst::effSetBlockSize, 0, size);
      // Without the resume, the first block arrives straight after the size was announced.
      if (resume) instance.dispatch(vst::effMainsChanged, 0, 1);
      expectSoundBlocks(instance, 512, what);
      EXPECT_LT(heapBytesInUse(), heapBefore + kAllowedHeapGrowth) << what;
      ++tried;
    }
  }
  // Eight sizes, each with and without a resume, make 16 when no fatal assertion ends the loop
  // early.
  reportFaultsTried("block sizes", tried);
}

}  // namespace
}  // namespace zqltest::faults
