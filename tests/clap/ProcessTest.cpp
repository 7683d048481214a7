// Process: the track output, the carrier against the VST 2.4 build's for the
// same input, settings and block size, parameter events, and the transport
// in the published slot.
#include <cmath>
#include <limits>

#include "tests/clap/ClapFixture.h"

namespace zqltest::clap {
namespace {

TEST_F(ClapEdition, ThruPassesTheInputBitForBitAndMuteGivesZeros) {
  const struct {
    const char* name;
    float mon;
    bool inPlace;
    int frames;
  } cases[] = {
      {"Thru", 0, false, 256},
      {"Thru in place", 0, true, 256},
      {"Thru, one frame", 0, false, 1},
      {"Thru, the largest block", 0, false, kMaxFrames},
      {"Mute", 1, false, 256},
      {"Mute in place", 1, true, 256},
      {"Mute, the largest block", 1, false, kMaxFrames},
  };
  for (const auto& c : cases) {
    // A new instance for each case keeps the settings of one case out of the next.
    ClapInstance instance;
    ASSERT_TRUE(instance.host.start(kSampleRate, kMaxFrames)) << c.name;
    InputEventList settings;
    settings.addParamValue(kMon, c.mon);
    settings.addParamValue(kBus, 2);
    Stereo in(c.frames);
    Stereo out(c.frames);
    for (int block = 0; block < 3; ++block) {
      in.fill(block);
      // The copy is needed for the in-place cases, where the run overwrites the input it would be
      // compared with.
      const Stereo given = in;
      Stereo& target = c.inPlace ? in : out;
      // The value 7 marks frames the plug-in does not write: left in place, it would match neither
      // the input nor the zeros of Mute.
      std::fill(out.left.begin(), out.left.end(), 7.0f);
      std::fill(out.right.begin(), out.right.end(), 7.0f);
      // Only the first block carries the settings; blocks 1 and 2 check that they persist.
      EXPECT_EQ(instance.run(in, target, c.frames, block == 0 ? &settings : nullptr),
                abi::kProcessContinue);
      EXPECT_TRUE(isTrackOutput(target, given, c.mon != 0)) << c.name << ", block " << block;
    }
  }
}

// A change the host sends with the events of one block.
struct Change {
  int block = -1;          // -1: none
  std::uint32_t time = 0;  // the events' frame in that block
  Settings settings;
};

// Settings restored before activate, as a session load restores them, then
// the change: at its time in the block or at its start, the whole block has
// it, as the VST build has values set before the block.
void publishesTheVstCarrier(RegionBuses& buses, const CarrierCase& c, const Change& change = {}) {
  // The slot is read on this bus for the whole case, so a Change must keep the bus of the settings
  // it replaces, as both changes below do.
  const int bus = static_cast<int>(c.settings.bus);
  auto vst = vstReference(c.frames, &c.settings);
  // ASSERT returns from this function only, so the caller goes on to its next case.
  ASSERT_TRUE(vst);
  ClapInstance instance;
  instance.set(c.settings);
  // The CLAP side is activated for up to 4096 frames while the VST build is given the case's own
  // block size; the carriers must match all the same.
  ASSERT_TRUE(instance.host.start(kSampleRate, kMaxFrames)) << c.name;
  Stereo in(c.frames);
  Stereo vstOut(c.frames);
  Stereo clapOut(c.frames);
  for (int block = 0; block < c.blocks; ++block) {
    in.fill(block);
    // The input is spoiled once, before either build runs, so both get the same bad samples.
    if (c.badSamples) zqltest::spoil(in);
    InputEventList events;
    // The default block of -1 never equals a loop index, so without a change both builds keep the
    // settings they started with.
    if (block == change.block) {
      setVst(*vst, change.settings);
      addSettings(events, change.settings, change.time);
    }
    // Both builds publish on the same bus, so they run one after the other, each into its own
    // slot. The separate output buffers leave the input unchanged for the second run.
    zqlcar::LinkSlot fromVst;
    zqlcar::LinkSlot fromClap;
    ASSERT_TRUE(
        buses.published(bus, fromVst, [&] { vst->process(in.data(), vstOut.data(), c.frames); }))
        << c.name << " VST block " << block;
    ASSERT_TRUE(
        buses.published(bus, fromClap, [&] { instance.run(in, clapOut, c.frames, &events); }))
        << c.name << " CLAP block " << block;
    EXPECT_TRUE(sameBlock(fromClap, fromVst)) << c.name << " block " << block;
    EXPECT_TRUE(sameBits(clapOut.left.data(), vstOut.left.data(), c.frames)) << c.name;
    EXPECT_TRUE(sameBits(clapOut.right.data(), vstOut.right.data(), c.frames)) << c.name;
  }
}

// The fixture inherits RegionBuses as protected, so passing *this as the buses works only from
// inside a test body like this one. The fields of a case are its name, settings, frames per block,
// number of blocks and whether to spoil the input.
TEST_F(ClapEdition, PublishesTheVstBuildsCarrierBitForBit) {
  for (const CarrierCase& c : kCarrierCases) publishesTheVstCarrier(*this, c);
  publishesTheVstCarrier(*this, {"odd block size", {2, 0, 0, 30, 10}, 333, 4, false});
  publishesTheVstCarrier(*this, {"changed at a block start", {}, 256, 4, false},
                         {2, 0, {9, 0, 1, 80, 40}});
  // The change comes at frame 150 of 200 in the second block, yet the 150 frames before it must
  // carry the new settings too.
  publishesTheVstCarrier(*this, {"changed within a block", {5, 0, 0, 50, 50}, 200, 4, false},
                         {1, 150, {-3, 0, 0, 10, 90}});
}

// NaN and infinite values from a host are ignored; values out of range are
// clamped, as the VST build clamps what a host sets.
TEST_F(ClapEdition, EventValuesAreIgnoredOrClampedAsTheVstBuildDoes) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // These values all differ from the parameter defaults (0, 0, 0, 25, 0), so a bad value that
  // reset a parameter instead of leaving it alone would show.
  const Settings first{6, 1, 1, 70, 30};
  const struct {
    const char* name;
    std::vector<double> sent;
    std::vector<double> expected;
  } cases[] = {
      {"NaN keeps the values", {kNaN, kNaN, kNaN, kNaN, kNaN}, {6, 1, 1, 70, 30}},
      {"infinities keep the values", {kInf, -kInf, kInf, -kInf, kInf}, {6, 1, 1, 70, 30}},
      {"above the ranges", {40, 9, 3, 250, 180}, {18, 3, 1, 100, 100}},
      {"below the ranges", {-40, -2, -1, -5, -9}, {-12, 0, 0, 0, 0}},
      {"between the steps", {0.25, 1.4, 0.6, 33.3, 66.6}, {}},
  };
  for (const auto& c : cases) {
    ClapInstance instance;
    instance.set(first);
    InputEventList events;
    for (int i = 0; i < kCarrierControls; ++i) {
      events.addParamValue(static_cast<abi::Id>(i), c.sent[static_cast<std::size_t>(i)]);
    }
    // The instance was never activated, so the values take the flush path and no block is
    // processed.
    instance.host.flush(&events, nullptr);
    auto vst = vstReference(128);
    ASSERT_TRUE(vst);
    for (int i = 0; i < kCarrierControls; ++i) {
      const double value = *instance.host.paramValue(static_cast<abi::Id>(i));
      // The case between the steps lists no expected values; for it, only the text comparison
      // below applies.
      if (!c.expected.empty()) {
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.expected[i]))
            << c.name << " parameter " << i;
      }
      // The VST build shows the same text for the value CLAP kept.
      const abi::ParamInfo info = *instance.host.paramInfo(static_cast<abi::Id>(i));
      // The VST build takes values from 0 to 1: a gain of 6 in the range -12 to 18 becomes 18 / 30
      // = 0.6.
      vst->setParameter(i, normalizedOf(info, value));
      EXPECT_EQ(instance.host.valueToText(static_cast<abi::Id>(i), value), vst->parameterDisplay(i))
          << c.name << " parameter " << i;
    }
  }
}

// Builds a transport record at the given time. CLAP stores positions as fixed-point integers, so
// each is scaled by its factor and rounded. The beats follow from the tempo: at 120 per minute
// there are two per second, so 2 s is beat 4.
abi::EventTransport transportAt(double seconds, std::uint32_t flags) {
  abi::EventTransport t{};
  t.header = {sizeof(t), 0, abi::kCoreEventSpaceId, abi::kEventTransport, 0};
  t.flags = flags;
  t.song_pos_seconds = std::llround(seconds * static_cast<double>(abi::kSecTimeFactor));
  t.song_pos_beats = std::llround(seconds * 2.0 * static_cast<double>(abi::kBeatTimeFactor));
  t.tempo = 120.0;
  t.tsig_num = 4;
  t.tsig_denom = 4;
  return t;
}

// The sample position is the seconds timeline times the sample rate.
TEST_F(ClapEdition, TransportFillsTheSlotsTimeFields) {
  constexpr std::uint32_t kRolling = abi::kTransportHasTempo | abi::kTransportHasBeatsTimeline |
                                     abi::kTransportHasSecondsTimeline |
                                     abi::kTransportHasTimeSignature | abi::kTransportIsPlaying;
  // Only the playing flag is cleared, so a stopped transport still gives its position: 1.5 s at
  // 48000 Hz is sample 72000.
  constexpr std::uint32_t kStopped = kRolling & ~abi::kTransportIsPlaying;
  // The playing flag is set here, yet the slot must report neither time nor playing, because the
  // position is taken from the seconds timeline alone.
  constexpr std::uint32_t kBeatsOnly =
      abi::kTransportHasTempo | abi::kTransportHasBeatsTimeline | abi::kTransportIsPlaying;
  const abi::EventTransport zeroed{};  // as some hosts send before they roll
  // The expected position is a whole sample: 2 s at 44100 Hz gives 88200, and a time 1000.4
  // samples in gives 1000.
  const struct {
    const char* name;
    double sampleRate;
    bool given;
    abi::EventTransport transport;
    std::uint32_t hasTimeInfo;
    std::uint32_t playing;
    double position;
  } cases[] = {
      {"no transport", kSampleRate, false, {}, 0, 0, 0.0},
      {"a zeroed record", kSampleRate, true, zeroed, 0, 0, 0.0},
      {"rolling at 2 s", kSampleRate, true, transportAt(2.0, kRolling), 1, 1, 96000.0},
      {"stopped at 1.5 s", kSampleRate, true, transportAt(1.5, kStopped), 1, 0, 72000.0},
      {"at 2 s, 44.1 kHz", 44100.0, true, transportAt(2.0, kRolling), 1, 1, 88200.0},
      {"at 0", kSampleRate, true, transportAt(0.0, kRolling), 1, 1, 0.0},
      {"between two samples", kSampleRate, true, transportAt(1000.4 / kSampleRate, kRolling), 1, 1,
       1000.0},
      {"an hour in", kSampleRate, true, transportAt(3600.0, kRolling), 1, 1, 172800000.0},
      {"beats only: no seconds, no time", kSampleRate, true, transportAt(2.0, kBeatsOnly), 0, 0,
       0.0},
  };
  constexpr int kFrames = 256;
  for (const auto& c : cases) {
    // With a new instance, time fields from the previous case cannot reach this one.
    ClapInstance instance;
    ASSERT_TRUE(instance.host.start(c.sampleRate, kMaxFrames)) << c.name;
    Stereo in(kFrames);
    Stereo out(kFrames);
    in.fill(0);
    zqlcar::LinkSlot slot;
    // No settings are sent, so the instance publishes on its default bus, 0.
    ASSERT_TRUE(published(0, slot, [&] {
      instance.run(in, out, kFrames, nullptr, nullptr, c.given ? &c.transport : nullptr);
    })) << c.name;
    EXPECT_EQ(slot.hasTimeInfo, c.hasTimeInfo) << c.name;
    EXPECT_EQ(slot.playing, c.playing) << c.name;
    EXPECT_EQ(slot.samplePosition, c.position) << c.name;
    // The next block without a transport has no time information.
    ASSERT_TRUE(published(0, slot, [&] { instance.run(in, out, kFrames); })) << c.name;
    // The time fields must be written for each block: after the case at 2 s, a position still at
    // 96000 would mean the old transport was kept.
    EXPECT_EQ(slot.hasTimeInfo, 0u) << c.name << ", next block";
    EXPECT_EQ(slot.samplePosition, 0.0) << c.name << ", next block";
  }
}

}  // namespace
}  // namespace zqltest::clap
