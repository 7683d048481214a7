// process: the track output, the carrier the VST 2.4 build publishes for
// the same input, settings and block size, parameter queues, and the
// process context as each block's slot shows it.
#include <algorithm>
#include <limits>

#include "tests/vst3/EditionFixture.h"

namespace zqltest::vst3edition {
namespace {

// NaN compares unequal to everything, 0 included, so a sample the plug-in left unwritten fails a
// check for silence.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(Edition, ThruPassesTheInputBitForBitAndMuteGivesZeros) {
  const struct {
    const char* name;
    float mon;
    bool inPlace;
    int frames;
    // The block length announced at set-up, apart from the frames then processed: 512 against 2000
    // makes the plug-in take a block almost four times longer than it was told.
    int maxBlock;
  } cases[] = {
      {"Thru", 0, false, 256, 256},
      {"Thru in place", 0, true, 256, 256},
      {"Thru, one frame", 0, false, 1, 256},
      {"Thru beyond the announced block length", 0, false, 2000, 512},
      {"Mute", 1, false, 256, 256},
      {"Mute in place", 1, true, 256, 256},
      {"Mute beyond the announced block length", 1, false, 2000, 512},
  };
  for (const auto& c : cases) {
    auto instance = makeInstance({kSampleRate, c.maxBlock});
    // The values run gain, bus, mon, tilt, drive. Tilt 25 and bus 2 are the same in all cases, so
    // mon alone decides between thru and silence.
    setControls(*instance, {0, 2, c.mon, 25, 0});
    Stereo in(c.frames);
    Stereo out(c.frames);
    for (int block = 0; block < 3; ++block) {
      in.fill(block);
      // Copied before the call because an in-place run overwrites in, and the comparison needs the
      // samples as they were.
      const Stereo given = in;
      // A leftover 7 is not silence, so in the Mute cases an output the plug-in failed to write
      // cannot pass as zeros.
      std::fill(out.left.begin(), out.left.end(), 7.0f);
      std::fill(out.right.begin(), out.right.end(), 7.0f);
      // In place, the input and output pointers are the same buffers, so a plug-in that writes a
      // sample before it has read it would spoil its own input.
      Stereo& target = c.inPlace ? in : out;
      ASSERT_EQ(instance->process({in.data(), 2, target.data(), 2, c.frames}), vst3::kResultOk);
      EXPECT_TRUE(isTrackOutput(target, given, c.mon != 0)) << c.name;
    }
  }
}

// A host's buffers may lack a bus or a channel; the block still runs and
// writes every output channel it has.
TEST_F(Edition, MissingBusesAndChannelsRunAsSilence) {
  constexpr int kFrames = 128;
  auto instance = makeInstance({kSampleRate, kFrames});
  Stereo in(kFrames);
  Stereo out(kFrames);
  in.fill(1);
  const struct {
    const char* name;
    AudioBlock block;
  } cases[] = {
      {"no input bus", {nullptr, 0, out.data(), 2, kFrames}},
      {"one input channel", {in.data(), 1, out.data(), 2, kFrames}},
      {"no output bus", {in.data(), 2, nullptr, 0, kFrames}},
      {"one output channel", {in.data(), 2, out.data(), 1, kFrames}},
      {"no samples", {in.data(), 2, out.data(), 2, 0}},
  };
  for (const auto& c : cases) {
    // Refilled for each case, so that samples written in the case before cannot satisfy this one.
    std::fill(out.left.begin(), out.left.end(), kNaN);
    std::fill(out.right.begin(), out.right.end(), kNaN);
    EXPECT_EQ(instance->process(c.block), vst3::kResultOk) << c.name;
    // Without an output bus or with zero frames no sample is written, so the result code is all
    // there is to check. In the zero-frame case the buffers still hold NaN.
    if (c.block.outputs == nullptr || c.block.frames == 0) continue;
    if (c.block.inputs == nullptr) {
      // Comparing with == accepts -0 as silence and rejects any NaN that is left.
      EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float x) { return x == 0; }))
          << c.name;
    } else {
      // Looks at the left channel alone, because the case with one output channel has no right
      // one. The input is filled once, before the loop, and out is a separate buffer, so in.left
      // is still the reference.
      EXPECT_TRUE(sameBits(out.left.data(), in.left.data(), kFrames)) << c.name;
    }
  }
  // The ProcessData itself missing, or asking for 64-bit samples.
  EXPECT_NE(instance->processor()->process(nullptr), vst3::kResultOk);
  vst3::ProcessData data{};
  // The rest of the structure is zeroed, so the call has no buses; the sample size is what the
  // refusal is about.
  data.symbolicSampleSize = vst3::kSample64;
  data.numSamples = kFrames;
  EXPECT_NE(instance->processor()->process(&data), vst3::kResultOk);
}

TEST_F(Edition, PublishesTheVst2BuildsCarrierBitForBit) {
  const struct {
    const char* name;
    Settings settings;
    int frames;
    int blocks;
    bool badSamples;
    int announced = 0;  // the block length both builds are told; 0: frames
    double sampleRate = kSampleRate;
  } cases[] = {
      {"defaults", {}, 256, 4, false},
      {"Warm Pad Brightener on Bus 2", {4, 1, 1, 75, 45}, 64, 6, false},
      {"full drive and gain on Bus 4", {18, 3, 0, 100, 100}, 512, 3, false},
      {"brightener and harmonics just on", {-6, 2, 0, 0.5f, 2}, 128, 3, false},
      {"a block longer than a slot", {3, 0, 1, 40, 20}, 3000, 2, false},
      {"blocks longer than announced", {9, 2, 0, 70, 50}, 1500, 3, false, 256},
      {"an odd block length", {-12, 1, 0, 90, 10}, 37, 5, false},
      {"at 44.1 kHz", {4, 1, 1, 75, 45}, 200, 3, false, 0, 44100.0},
      {"at 96 kHz", {12, 3, 0, 100, 30}, 512, 3, false, 0, 96000.0},
      {"non-finite and tiny samples", {6, 1, 0, 60, 30}, 96, 3, true},
  };
  for (const auto& c : cases) {
    const int bus = static_cast<int>(c.settings.bus);
    // "defaults" leaves announced at 0 and gets its own 256 frames, while "blocks longer than
    // announced" tells both builds 256 and then sends 1500.
    const int announced = c.announced > 0 ? c.announced : c.frames;
    auto vst2 = makeVst2(announced, false, c.sampleRate);
    // Set before resume, which prepares the gain at its target at once; set afterwards, the first
    // block could carry a gain still on its way.
    setControls(*vst2, c.settings);
    vst2->resume();
    auto instance = makeInstance({c.sampleRate, announced});
    setControls(*instance, c.settings);
    Stereo in(c.frames);
    Stereo vst2Out(c.frames);
    Stereo vst3Out(c.frames);
    for (int block = 0; block < c.blocks; ++block) {
      in.fill(block);
      // Applied once, before either build runs, so both get the same bad samples.
      if (c.badSamples) spoil(in);
      zqlcar::LinkSlot fromVst2;
      zqlcar::LinkSlot fromVst3;
      // The builds run one after the other on the same bus, each into a slot of its own. ASSERT
      // ends the test when a block is not published, as comparing an unfilled slot would say
      // nothing.
      ASSERT_TRUE(
          published(bus, fromVst2, [&] { vst2->process(in.data(), vst2Out.data(), c.frames); }))
          << c.name << " VST 2.4 block " << block;
      ASSERT_TRUE(published(bus, fromVst3,
                            [&] {
                              instance->process({in.data(), 2, vst3Out.data(), 2, c.frames});
                            }))
          << c.name << " VST 3 block " << block;
      EXPECT_TRUE(sameBlock(fromVst3, fromVst2)) << c.name << " block " << block;
      // The outputs go to separate buffers, which keeps in unchanged for the second build. Bits
      // are compared because a NaN is not == to itself, so the non-finite case would fail even on
      // equal output.
      EXPECT_TRUE(sameBits(vst3Out.left.data(), vst2Out.left.data(), c.frames)) << c.name;
      EXPECT_TRUE(sameBits(vst3Out.right.data(), vst2Out.right.data(), c.frames)) << c.name;
    }
  }
}

// Changes in the host's queues apply before the block, at the last point of
// each queue, as a VST 2.4 host's setParameter before the block; NaN points
// and unknown ids change nothing.
TEST_F(Edition, QueuedChangesApplyAsSetParameterBeforeTheBlock) {
  constexpr int kFrames = 128;
  const Settings first{0, 0, 0, 25, 0};
  // Differs from first in all five controls, so a queue that failed to apply would show.
  const Settings then{9, 2, 1, 80, 60};
  auto vst2 = makeVst2(kFrames);
  setControls(*vst2, first);
  vst2->resume();
  auto instance = makeInstance({kSampleRate, kFrames});
  setControls(*instance, first);
  Stereo in(kFrames);
  Stereo out(kFrames);
  ParameterChanges changes;
  // Blocks 0 and 1 run on the first settings, block 2 brings the queues, and blocks 3 to 5 show
  // that the new values stay without being sent again.
  for (int block = 0; block < 6; ++block) {
    in.fill(block);
    changes.clear();
    int bus = static_cast<int>(first.bus);
    if (block == 2) {
      // Earlier points on the way, the target last, at offsets in the block.
      for (int i = 0; i < kControls; ++i) {
        const auto id = static_cast<vst3::ParamID>(i);
        changes.add(id, 0, 0.9);
        changes.add(id, 40, 0.1);
        // The parameter id doubles as the index into normalized(). A plug-in that took the first
        // point of a queue would end at 0.9, and one that took the middle point at 0.1.
        changes.add(id, 100, then.normalized()[static_cast<std::size_t>(i)]);
      }
      // The loop has already given this queue a valid point at offset 100. The NaN at 120 becomes
      // its last point, and the plug-in must not fall back to the earlier one.
      changes.add(3, 120, kNaN);  // not the last value: the queue is skipped
      changes.add(99, 0, 0.5);
      // The VST 2.4 build gets no counterpart of this point or of id 99, so an effect of either on
      // the carrier would make the slots differ.
      changes.add(kMeter, 0, 1.0);
      // Tilt stays at first.tilt, matching the skipped queue; the other four take their new
      // values.
      setControls(*vst2, {then.gain, then.bus, then.mon, first.tilt, then.drive});
    }
    // The carrier has to appear on the new bus in the very block that brings the change: bus 0 for
    // blocks 0 and 1, bus 2 from block 2 on.
    if (block >= 2) bus = static_cast<int>(then.bus);
    zqlcar::LinkSlot fromVst2;
    zqlcar::LinkSlot fromVst3;
    // Both builds write to the same out, which does no harm here because the slots alone are
    // compared.
    ASSERT_TRUE(published(bus, fromVst2, [&] { vst2->process(in.data(), out.data(), kFrames); }))
        << "block " << block;
    ASSERT_TRUE(published(bus, fromVst3,
                          [&] {
                            instance->process({in.data(), 2, out.data(), 2, kFrames, &changes});
                          }))
        << "block " << block;
    EXPECT_TRUE(sameBlock(fromVst3, fromVst2)) << "block " << block;
  }
  // Tilt 25 is 0.25 normalized. Had the point at offset 100 counted, this would be the value for
  // 80.
  EXPECT_FLOAT_EQ(static_cast<float>(instance->normalized(3)), 0.25f) << "the NaN queue";
}

TEST_F(Edition, ProcessContextFillsTheSlotsTimeFields) {
  constexpr int kFrames = 256;
  using Context = vst3::ProcessContext;
  constexpr vst3::uint32 kArdourStopped = 0x2EF00;  // what Ardour sets when stopped
  const struct {
    const char* name;
    bool withContext;
    vst3::uint32 state;
    vst3::TSamples position;
  } cases[] = {
      {"no context", false, 0, 0},
      {"rolling from 96000", true, kArdourStopped | Context::kPlaying, 96000},
      {"stopped at 5000", true, kArdourStopped, 5000},
      {"no flags at all", true, 0, 1234},
      {"far into the session", true, Context::kPlaying, vst3::TSamples{1} << 40},
  };
  for (const auto& c : cases) {
    auto instance = makeInstance({kSampleRate, kFrames});
    Stereo in(kFrames);
    Stereo out(kFrames);
    in.fill(0);
    Context context{};
    context.state = c.state;
    context.sampleRate = kSampleRate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    for (int block = 0; block < 3; ++block) {
      // Rolling from 96000, the three blocks start at 96000, 96256 and 96512. The stopped cases
      // advance too, so the position must come from the context and not from a count kept while
      // playing.
      context.projectTimeSamples = c.position + block * kFrames;
      zqlcar::LinkSlot slot;
      ASSERT_TRUE(published(0, slot, [&] {
        instance->process({in.data(), 2, out.data(), 2, kFrames, nullptr, nullptr,
                           c.withContext ? &context : nullptr});
      })) << c.name;
      // A null context must give 0 in all three fields, and not values kept from an earlier block.
      EXPECT_EQ(slot.hasTimeInfo, c.withContext ? 1u : 0u) << c.name << " block " << block;
      EXPECT_EQ(slot.playing, (c.state & Context::kPlaying) != 0 ? 1u : 0u)
          << c.name << " block " << block;
      // The slot holds the position as a double, which is exact for whole numbers up to 2^53. The
      // case at 2^40 is therefore compared without rounding, yet is too large for 32 bits.
      EXPECT_EQ(slot.samplePosition,
                c.withContext ? static_cast<double>(context.projectTimeSamples) : 0.0)
          << c.name << " block " << block;
    }
  }
}

// setActive prepares afresh (filters, meter, the gain at its target at
// once), as the VST 2.4 build's resume after a change of sample rate.
TEST_F(Edition, SetActivePreparesAsAResume) {
  constexpr int kFrames = 256;
  const Settings settings{9, 0, 0, 80, 40};
  auto vst2 = makeVst2(kFrames);
  setControls(*vst2, settings);
  vst2->resume();
  auto instance = makeInstance({kSampleRate, kFrames});
  setControls(*instance, settings);
  Stereo in(kFrames);
  Stereo out(kFrames);
  // Three blocks give the filters, the meter and the gain a history, which the restart below then
  // has to drop.
  for (int block = 0; block < 3; ++block) {
    in.fill(block);
    vst2->process(in.data(), out.data(), kFrames);
    instance->process({in.data(), 2, out.data(), 2, kFrames});
  }
  // Suspended first, so that the sample rate changes while the build is off and resume prepares
  // for 44100.
  vst2->suspend();
  vst2->dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  vst2->resume();
  instance->stop();
  ASSERT_EQ(instance->start({44100.0, kFrames}), vst3::kResultOk);
  in.fill(7);
  zqlcar::LinkSlot fromVst2;
  zqlcar::LinkSlot fromVst3;
  // The first block after the restart is the one compared, since that is where old filter memory
  // or a gain still moving would show.
  ASSERT_TRUE(published(0, fromVst2, [&] { vst2->process(in.data(), out.data(), kFrames); }));
  ASSERT_TRUE(published(0, fromVst3, [&] {
    instance->process({in.data(), 2, out.data(), 2, kFrames});
  }));
  EXPECT_TRUE(sameBlock(fromVst3, fromVst2));
}

// A host that gives only what the plug-in asks for gives the transport state.
TEST_F(Edition, AsksForTheTransportState) {
  auto instance = makeInstance();
  void* object = nullptr;
  ASSERT_EQ(
      instance->component()->queryInterface(vst3::IProcessContextRequirements::iid.data(), &object),
      vst3::kResultOk);
  auto* requirements = static_cast<vst3::IProcessContextRequirements*>(object);
  // Tests one bit, so the plug-in may ask for other context fields as well.
  EXPECT_NE(requirements->getProcessContextRequirements() &
                vst3::IProcessContextRequirements::kNeedTransportState,
            0u);
  // queryInterface returned a reference that the caller owns, and this gives it back.
  requirements->release();
}

// The same transport through both builds gives the same slots.
TEST_F(Edition, TransportAsTheVst2BuildPublishesIt) {
  constexpr int kFrames = 128;
  auto vst2 = makeVst2(kFrames, true);
  vst2->resume();
  auto instance = makeInstance({kSampleRate, kFrames});
  Stereo in(kFrames);
  Stereo out(kFrames);
  vst3::ProcessContext context{};
  context.sampleRate = kSampleRate;
  for (int block = 0; block < 6; ++block) {
    // Blocks 0 and 3 are stopped and the others play, so the run covers both starting and
    // stopping.
    const bool playing = block % 3 != 0;
    // Gives 17, 44117, 88217 and so on: whole numbers, so the cast to TSamples below loses
    // nothing. The jumps are far longer than a block, so a position counted on from the last block
    // would not match.
    const double position = 44100.0 * block + 17;
    vst2->timeInfo().samplePos = position;
    vst2->timeInfo().flags = playing ? vst::kVstTransportPlaying : 0;
    context.state = playing ? vst3::uint32{vst3::ProcessContext::kPlaying} : 0u;
    context.projectTimeSamples = static_cast<vst3::TSamples>(position);
    in.fill(block);
    zqlcar::LinkSlot fromVst2;
    zqlcar::LinkSlot fromVst3;
    ASSERT_TRUE(published(0, fromVst2, [&] { vst2->process(in.data(), out.data(), kFrames); }));
    ASSERT_TRUE(published(0, fromVst3, [&] {
      instance->process({in.data(), 2, out.data(), 2, kFrames, nullptr, nullptr, &context});
    }));
    EXPECT_TRUE(sameBlock(fromVst3, fromVst2)) << "block " << block;
  }
}

}  // namespace
}  // namespace zqltest::vst3edition
