/*
 * Drives zql::runBlock with a probe plug-in that records the calls it gets and what it finds in
 * them. The tests cover when a block prepares or resets the plug-in, how missing channels are
 * replaced, what happens to events and output gain, and that flush-to-zero ends with the block.
 * Buffers supplies channels with known values, so a changed input or an untouched output shows at
 * once, and run() takes raw pointer arrays for hosts that leave channels out or work in place.
 * Each test has its own plug-in, but blocks within a test build on each other, since the prepared
 * state carries over.
 */
#include "framework/BlockRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FlushToZero.h"
#include "tests/support/ProbePlugin.h"

namespace {

using probe::ProbePlugin;

// Host buffers of one block: inputs hold 0.5 on the left and -0.5 on the
// right, outputs hold 9.
struct Buffers {
  // Four channels read 0.5, -0.5, 0.5, -0.5. The pointers are collected after all channels exist,
  // and they point into this object's own vectors, so a copy of it would still point at the first
  // one's samples.
  explicit Buffers(int frames, int channels = 2) : frames(frames) {
    for (int c = 0; c < channels; ++c) {
      in.emplace_back(frames, c % 2 == 0 ? 0.5f : -0.5f);
      out.emplace_back(frames, 9.0f);
    }
    for (auto& channel : in) inputs.push_back(channel.data());
    for (auto& channel : out) outputs.push_back(channel.data());
  }
  // The block only borrows these pointers, so the Buffers object must outlive its use.
  zql::HostBlock block() { return {inputs.data(), outputs.data(), frames, {}}; }

  int frames;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;
};

// Either array may be null, which is a different case from an array of null pointers. Transport
// keeps its defaults.
void run(ProbePlugin& plugin, float* const* inputs, float* const* outputs, int frames) {
  zql::HostBlock block;
  block.inputs = inputs;
  block.outputs = outputs;
  block.numFrames = frames;
  zql::runBlock(plugin, block);
}

std::vector<std::string> callOrder(const ProbePlugin& plugin) {
  std::vector<std::string> order;
  for (const auto& c : plugin.calls) order.push_back(c.what);
  return order;
}

TEST(BlockRunner, PreparesOnFirstBlockWithBlockSizeOrFrameCount) {
  // A size the host set above 0 is used as it is, and a size of 0 falls back to the frame count,
  // here 100. If never set, the default of 128 is prepared even for 512 frames, and only
  // maxBlockSize then grows to 512.
  struct Case {
    const char* name;
    int blockSize;  // -1: never set by the host
    int frames;
    int preparedWith;
    int maxAfter;
  } cases[] = {
      {"default size", -1, 64, 128, 128},
      {"longer first block", -1, 512, 128, 512},
      {"host set 0", 0, 100, 100, 100},
      {"host set 256", 256, 32, 256, 256},
  };
  for (const Case& c : cases) {
    ProbePlugin p;
    if (c.blockSize >= 0) p.maxBlockSize = c.blockSize;
    p.sampleRate = 48000.0;
    Buffers b(c.frames);
    zql::runBlock(p, b.block());
    // The second block shows that prepare is not repeated.
    zql::runBlock(p, b.block());
    ASSERT_EQ(p.count("prepare"), 1) << c.name;
    // The first recorded call has to be the prepare, ahead of any process.
    EXPECT_EQ(p.calls[0].maxBlockSize, c.preparedWith) << c.name;
    EXPECT_EQ(p.calls[0].sampleRate, 48000.0) << c.name;
    EXPECT_TRUE(p.prepared) << c.name;
    EXPECT_EQ(p.maxBlockSize, c.maxAfter) << c.name;
    EXPECT_EQ(p.count("reset"), 0) << c.name;
  }
}

// After a start the first block prepares again at the prepared size, also
// after longer blocks grew maxBlockSize, and later blocks do not; a resume
// alone prepares nothing.
TEST(BlockRunner, FirstBlockAfterAStartPreparesAtThePreparedSize) {
  ProbePlugin p;
  zql::preparePlugin(p, 256);
  // At 1024 frames this is four times the prepared size, which raises maxBlockSize but must not
  // prepare again.
  Buffers longer(1024);
  zql::runBlock(p, longer.block());
  ASSERT_EQ(p.maxBlockSize, 1024);

  zql::resumePlugin(p);
  zql::runBlock(p, longer.block());
  EXPECT_EQ(p.count("prepare"), 1) << "a resume alone";

  zql::startPlugin(p);
  EXPECT_EQ(p.count("prepare"), 1) << "the start itself";
  zql::runBlock(p, longer.block());
  zql::runBlock(p, longer.block());
  ASSERT_EQ(p.count("prepare"), 2);
  // Searches from the end, because process calls were recorded after the second prepare.
  const auto last = std::find_if(p.calls.rbegin(), p.calls.rend(), [](const auto& call) {
    return std::string_view(call.what) == "prepare";
  });
  // It is 256 and not 1024: the size grown by longer blocks must not become the prepared one.
  EXPECT_EQ(last->maxBlockSize, 256);
}

TEST(BlockRunner, OneResetBeforeTheNextBlockAfterProgramChanges) {
  ProbePlugin p;
  Buffers b(8);
  zql::runBlock(p, b.block());
  p.setProgram(1);
  // Going back to program 0 does not cancel the reset, and two changes still lead to a single one.
  p.setProgram(0);
  zql::runBlock(p, b.block());
  zql::runBlock(p, b.block());
  EXPECT_EQ(callOrder(p),
            (std::vector<std::string>{"prepare", "process", "reset", "process", "process"}));
}

TEST(BlockRunner, HandsOverTheBlockAndEmptiesTheOutgoingEvents) {
  ProbePlugin p;
  p.sampleRate = 96000.0;
  // Two events at offsets 1 and 3, both inside the block of 4 frames.
  p.inEvents[0] = {1, {0x90, 60, 100}, 3};
  p.inEvents[1] = {3, {0x80, 60, 0}, 3};
  p.inEventCount = 2;
  // A leftover count from an earlier block, which must be gone by the end of this one.
  p.outEventCount = 5;
  Buffers b(4);
  zql::HostBlock block = b.block();
  block.transport.hasTimeInfo = true;
  block.transport.samplePosition = 1024.0;
  zql::runBlock(p, block);
  EXPECT_EQ(p.seen.numFrames, 4);
  EXPECT_EQ(p.seen.numInputs, 2);
  EXPECT_EQ(p.seen.numOutputs, 2);
  EXPECT_EQ(p.seen.sampleRate, 96000.0);
  EXPECT_TRUE(p.seen.transport.hasTimeInfo);
  EXPECT_EQ(p.seen.transport.samplePosition, 1024.0);
  // The probe's own record of the events is checked, as the plug-in's incoming count is back to 0
  // after the block.
  ASSERT_EQ(p.seenEvents.size(), 2u);
  EXPECT_EQ(p.seenEvents[1].sampleOffset, 3);
  EXPECT_EQ(p.outEventCount, 0);
  EXPECT_EQ(p.inEventCount, 0);  // the block's events are dropped after it
}

// What process finds for each way a host can hand over its channels: every
// channel present, separate outputs silent, in-place ones holding the input.
TEST(BlockRunner, NormalisesTheChannelsOnce) {
  constexpr int kFrames = 16;
  // The cases below hold references to these vectors, so they must be declared first and outlive
  // the table.
  const std::vector<float> silence(kFrames, 0.0f), left(kFrames, 0.5f), right(kFrames, -0.5f);
  struct Case {
    const char* name;
    // The flags say which arrays and channels the host passes. The pair is not treated alike: a
    // missing right input reads as the left one, while a missing left input reads as silence.
    bool inputArray, inLeft, inRight, outputArray, outLeft, outRight, inPlace;
    const std::vector<float>&seenLeft, &seenRight;
  } cases[] = {
      {"separate", true, true, true, true, true, true, false, left, right},
      {"in place", true, true, true, true, true, true, true, left, right},
      {"no input array", false, false, false, true, true, true, false, silence, silence},
      {"no left input", true, false, true, true, true, true, false, silence, right},
      {"no right input", true, true, false, true, true, true, false, left, left},
      {"no inputs", true, false, false, true, true, true, false, silence, silence},
      {"no output array", true, true, true, false, false, false, false, left, right},
      {"no left output", true, true, true, true, false, true, false, left, right},
      {"no outputs", true, true, true, true, false, false, false, left, right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbePlugin p;
    Buffers b(kFrames);
    float* inputs[2] = {c.inLeft ? b.inputs[0] : nullptr, c.inRight ? b.inputs[1] : nullptr};
    float* outputs[2] = {c.outLeft ? b.outputs[0] : nullptr, c.outRight ? b.outputs[1] : nullptr};
    if (c.inPlace) {
      // In place means that the host passes the same memory as input and output.
      outputs[0] = b.inputs[0];
      outputs[1] = b.inputs[1];
    }
    // Each output written with its channel number, to see where writes go.
    p.onProcess = [](ProbePlugin&, zql::ProcessContext& context) {
      // Channel 0 is filled with 1 and channel 1 with 2, so swapped or shared outputs can be told
      // apart.
      for (int ch = 0; ch < context.numOutputs; ++ch) {
        for (int i = 0; i < context.numFrames; ++i) context.outputs[ch][i] = 1.0f + ch;
      }
    };
    run(p, c.inputArray ? inputs : nullptr, c.outputArray ? outputs : nullptr, kFrames);

    ASSERT_EQ(p.inputsSeen.size(), 2u);
    ASSERT_EQ(p.outputsSeen.size(), 2u);
    for (int ch = 0; ch < 2; ++ch) {
      ASSERT_NE(p.inputsSeen[ch], nullptr) << "input " << ch;
      ASSERT_NE(p.outputsSeen[ch], nullptr) << "output " << ch;
      const bool hostOutput = c.outputArray && outputs[ch] != nullptr;
      if (hostOutput) {
        // The plug-in gets the host's own pointer where there is one, not a buffer that is copied
        // back later.
        EXPECT_EQ(p.outputsSeen[ch], outputs[ch]) << "output " << ch;
        EXPECT_EQ(outputs[ch][0], 1.0f + ch) << "output " << ch;
      }
      // Separate host outputs start at 9, so silence proves they were cleared before process. In
      // place, clearing would destroy the input.
      EXPECT_EQ(p.outputSamples[ch], c.inPlace ? (ch == 0 ? left : right) : silence)
          << "output " << ch;
    }
    EXPECT_EQ(p.inputSamples[0], c.seenLeft);
    EXPECT_EQ(p.inputSamples[1], c.seenRight);
    EXPECT_NE(p.outputsSeen[0], p.outputsSeen[1]);
    for (int ch = 0; ch < 2; ++ch) {
      const bool hostOutput = c.outputArray && outputs[ch] != nullptr;
      if (!hostOutput && !c.inPlace) {
        // The test's buffer for a channel it did not pass must still hold its 9s.
        EXPECT_EQ(b.out[ch], std::vector<float>(kFrames, 9.0f)) << "left out, yet written " << ch;
      }
      if (!c.inPlace) {
        EXPECT_EQ(b.in[ch], ch == 0 ? left : right) << "input written " << ch;
      }
    }
  }
}

// Beyond a stereo pair an odd channel reads as the one before it.
TEST(BlockRunner, MissingInputsReadAsTheLeftOfTheirPair) {
  struct FourIn : ProbePlugin {
    // Set in the constructor, so the channel count is in place before the first block prepares the
    // plug-in.
    FourIn() { numInputs = 4; }
  } p;
  Buffers b(8, 4);
  // Channel 1 takes its samples from channel 0. Channel 2 is the left of its own pair and becomes
  // silent, and channel 3 then follows channel 2.
  float* inputs[4] = {b.inputs[0], nullptr, nullptr, nullptr};
  run(p, inputs, b.outputs.data(), 8);
  ASSERT_EQ(p.inputsSeen.size(), 4u);
  EXPECT_EQ(p.inputsSeen[1], b.inputs[0]);
  EXPECT_EQ(p.inputSamples[2], std::vector<float>(8, 0.0f));
  // Comparing pointers shows that the odd channel shares the buffer of the one before it and is
  // not a copy.
  EXPECT_EQ(p.inputsSeen[3], p.inputsSeen[2]);
}

// Stand-ins cover the prepared size and at least 8192 frames, also when
// prepared on resume with a block size of 0. A longer block that needs one
// is not processed: separate outputs silent, in-place ones as the host gave them.
TEST(BlockRunner, StandInsCoverThePreparedSize) {
  struct Case {
    const char* name;
    int preparedSize;
    int frames;
    bool missingChannel;
    bool processed;
  } cases[] = {
      {"within 8192", 128, 8192, true, true},
      {"beyond 8192", 128, 8193, true, false},
      {"prepared with 0", 0, 8192, true, true},
      {"prepared larger", 10000, 10000, true, true},
      {"every channel there", 128, 20000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbePlugin p;
    zql::preparePlugin(p, c.preparedSize);
    Buffers b(c.frames);
    float* inputs[2] = {c.missingChannel ? nullptr : b.inputs[0], b.inputs[1]};
    // One separate and one in-place output in the same block, so a refused block shows both
    // outcomes.
    float* outputs[2] = {b.outputs[0], b.inputs[1]};  // the right output in place
    p.gain = 0.5f;
    run(p, inputs, outputs, c.frames);
    EXPECT_EQ(p.count("process"), c.processed ? 1 : 0);
    if (!c.processed) {
      // The output held 9 before, so a block that is not processed still has to be silenced.
      EXPECT_EQ(b.out[0], std::vector<float>(c.frames, 0.0f));
      EXPECT_EQ(b.in[1], std::vector<float>(c.frames, -0.25f));  // the gain still applies
    }
  }
}

TEST(BlockRunner, OutputGainScalesEveryHostOutput) {
  ProbePlugin p;
  p.onProcess = [](ProbePlugin&, zql::ProcessContext& c) {
    // Only the left output is written, which leaves the right one as runBlock prepared it.
    for (int i = 0; i < c.numFrames; ++i) c.outputs[0][i] = 0.8f;
  };
  Buffers b(8);
  run(p, nullptr, b.outputs.data(), 8);
  // The probe's initial gain leaves the 0.8 unchanged.
  EXPECT_EQ(b.out[0], std::vector<float>(8, 0.8f));
  p.gain = 0.5f;
  float* inPlace[2] = {b.inputs[0], b.inputs[1]};
  run(p, b.inputs.data(), inPlace, 8);
  // Halving a float is exact here, so 0.8 gives exactly 0.4 and the vectors can be compared for
  // equality.
  EXPECT_EQ(b.in[0], std::vector<float>(8, 0.4f));
  EXPECT_EQ(b.in[1], std::vector<float>(8, -0.25f));  // untouched by process, still halved
}

TEST(BlockRunner, FlushToZeroInsideTheBlockOnly) {
  ProbePlugin p;
  Buffers b(8);
  const auto before = zql::ScopedFlushToZero::current();
  zql::runBlock(p, b.block());
  // The register type of this platform is taken from before, without its const, so both values
  // compare in the same width.
  const auto inside = static_cast<std::decay_t<decltype(before)>>(p.controlRegister);
  EXPECT_EQ(inside & zql::ScopedFlushToZero::kFlushBit, zql::ScopedFlushToZero::kFlushBit);
  EXPECT_EQ(zql::ScopedFlushToZero::current(), before);

  // A denormal product really is flushed inside the block.
  volatile float tiny = 1e-30f;
  // Starts at -1, so a 0 afterwards also proves that process ran.
  float flushed = -1.0f;
  // The product is 1e-40, below the smallest normal float of about 1.2e-38 but still a denormal.
  // The volatile factor keeps the compiler from working it out beforehand.
  p.onProcess = [&](ProbePlugin&, zql::ProcessContext&) { flushed = tiny * 1e-10f; };
  zql::runBlock(p, b.block());
  EXPECT_EQ(flushed, 0.0f);
  // The same product survives outside the block, so flushing is off again for the caller.
  EXPECT_NE(tiny * 1e-10f, 0.0f);
}

// A caller that flushes already: its register is left alone when the block
// does not change it, and restored when the block's arithmetic raised flags.
TEST(BlockRunner, FlushToZeroForACallerThatFlushesAlready) {
  ProbePlugin p;
  Buffers b(8);
  // Lives to the end of the test, so both rounds run with a caller that has flushing switched on.
  const zql::ScopedFlushToZero caller;
  for (bool inexact : {false, true}) {
    volatile float third = 1.0f;
    p.onProcess = [&](ProbePlugin&, zql::ProcessContext&) {
      // One third has no exact float value, so this division raises the inexact flag. Being
      // volatile, it happens at run time, inside the block.
      if (inexact) third = third / 3.0f;
    };
    // Read anew in each round, directly before the block, so that only the block's own effect is
    // measured.
    const auto before = zql::ScopedFlushToZero::current();
    zql::runBlock(p, b.block());
    const auto inside = static_cast<std::decay_t<decltype(before)>>(p.controlRegister);
    EXPECT_EQ(inside & zql::ScopedFlushToZero::kFlushBit, zql::ScopedFlushToZero::kFlushBit)
        << "inexact " << inexact;
    // Compares the whole value and not just the flush bits, so flags left behind in it would show
    // too.
    EXPECT_EQ(zql::ScopedFlushToZero::current(), before) << "inexact " << inexact;
  }
}

}  // namespace
