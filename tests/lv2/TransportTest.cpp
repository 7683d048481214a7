// time:Position messages on the transport port, as each block's slot shows
// them, also from a host whose sequence lies about its size; and the block
// length the host announces.
#include <cstring>
#include <limits>

#include "lv2/atom/atom.h"
#include "tests/lv2/EditionFixture.h"
#include "tests/lv2/support/GuardedBuffer.h"

namespace zqltest::lv2 {
namespace {

constexpr int kFrames = 256;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();

// How the host writes a message's speed and frame.
enum Atoms { kFloatAndLong, kDoubles };

// The offset is the frame within the block at which the message takes effect. Speed and frame are
// kept as doubles so that one table can hold both forms; rows with values such as 1e307 or a NaN
// frame must choose kDoubles, because a float or a 64-bit integer cannot represent them.
struct Message {
  std::int64_t offset;
  double speed;
  double frame;
  Atoms atoms = kFloatAndLong;
};

// What the published slot must show. In these tables a block without time info also expects
// playing and position to be 0.
struct Expected {
  std::uint32_t hasTimeInfo;
  std::uint32_t playing;
  double position;
};

TEST_F(Edition, PositionMessagesReachTheSlot) {
  const std::vector<Message> none;
  const struct {
    const char* name;
    bool connected;
    std::vector<std::vector<Message>> blocks;  // the messages of each block
    // One entry per block, at the same index. A block reports the position at its first frame: a
    // message for frame 7000 at offset 100 leaves that block at 1256, and the next starts at 7000
    // + 256 - 100 = 7156.
    std::vector<Expected> expected;
  } cases[] = {
      {"no transport port", false, {none, none}, {{0, 0, 0.0}, {0, 0, 0.0}}},
      {"no message yet", true, {none, none}, {{0, 0, 0.0}, {0, 0, 0.0}}},
      {"rolling from 96000",
       true,
       {{{0, 1.0f, 96000}}, none, none},
       {{1, 1, 96000.0}, {1, 1, 96000.0 + kFrames}, {1, 1, 96000.0 + 2 * kFrames}}},
      {"stopped at 5000", true, {{{0, 0.0f, 5000}}, none}, {{1, 0, 5000.0}, {1, 0, 5000.0}}},
      {"a relocation within a block holds from its frame on",
       true,
       {{{0, 1.0f, 1000}}, {{100, 1.0f, 7000}}, none},
       {{1, 1, 1000.0}, {1, 1, 1000.0 + kFrames}, {1, 1, 7000.0 + kFrames - 100}}},
      {"stopping, then starting again",
       true,
       {{{0, 1.0f, 0}}, {{0, 0.0f, 256}}, {{0, 1.0f, 256}}},
       {{1, 1, 0.0}, {1, 0, 256.0}, {1, 1, 256.0}}},
      {"speed 1e307: the advanced position is no time info until the next message",
       true,
       {{{0, 1e307, 0, kDoubles}}, none, {{0, 1.0f, 500}}},
       {{1, 1, 0.0}, {0, 0, 0.0}, {1, 1, 500.0}}},
      {"frame DBL_MAX at speed 1e300 leaves the doubles",
       true,
       {{{0, 1e300, kLargest, kDoubles}}, none},
       {{1, 1, kLargest}, {0, 0, 0.0}}},
      {"frame DBL_MAX at speed 1 stays finite",
       true,
       {{{0, 1.0, kLargest, kDoubles}}, none},
       {{1, 1, kLargest}, {1, 1, kLargest}}},
      {"an infinite speed is ignored: the speed before it stays",
       true,
       {{{0, 1.0f, 1000}}, {{0, kInfinity, 2000}}, none},
       {{1, 1, 1000.0}, {1, 1, 2000.0}, {1, 1, 2000.0 + kFrames}}},
      {"a NaN frame is ignored: the stopped position stays",
       true,
       {{{0, 0.0f, 1000}}, {{0, 0.0, kNaN, kDoubles}}, none},
       {{1, 0, 1000.0}, {1, 0, 1000.0}, {1, 0, 1000.0}}},
  };
  // Whether or not the host announces the size of its sequence buffer.
  for (const std::int32_t sequenceSize : {0, static_cast<std::int32_t>(kSequenceBytes)}) {
    for (const auto& c : cases) {
      const std::string name =
          std::string(c.name) + ", sequenceSize " + std::to_string(sequenceSize);
      InstanceSetup setup;
      setup.connectTransport = c.connected;
      setup.sequenceSize = sequenceSize;
      // A fresh instance for each case, kept for all its blocks, since later rows depend on the
      // speed and position earlier messages left behind.
      auto lv2 = makeInstance(setup);
      Stereo in(kFrames);
      Stereo out(kFrames);
      in.fill(0);
      lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
      for (std::size_t b = 0; b < c.blocks.size(); ++b) {
        for (const Message& m : c.blocks[b]) {
          if (m.atoms == kDoubles) {
            lv2->sendDoublePosition(m.offset, m.speed, m.frame);
          } else {
            lv2->sendPosition(m.offset, static_cast<float>(m.speed),
                              static_cast<std::int64_t>(m.frame));
          }
        }
        zqlcar::LinkSlot slot;
        ASSERT_TRUE(published(0, slot, [&] { lv2->run(kFrames); })) << name;
        EXPECT_EQ(slot.hasTimeInfo, c.expected[b].hasTimeInfo) << name << " block " << b;
        EXPECT_EQ(slot.playing, c.expected[b].playing) << name << " block " << b;
        // Exact comparison works because the whole numbers here are exact as doubles. DBL_MAX +
        // 256 rounds back to DBL_MAX, while 256 * 1e307 overflows to infinity and 256 * 1e300
        // added to DBL_MAX does too; those blocks expect no time info.
        EXPECT_EQ(slot.samplePosition, c.expected[b].position) << name << " block " << b;
      }
    }
  }
}

// Fills `buffer` with a sequence whose header claims `atomSize` bytes: a
// position rolling from 1000, a chunk of other data, and a position stopped
// at 5000 that ends where the buffer does (or, `lastRunsPast`, claims 8
// bytes more than are left).
void writeSequence(Instance& lv2, GuardedBuffer& buffer, std::uint32_t atomSize,
                   bool lastRunsPast) {
  LV2_URID_Map& map = *lv2.uridMap();
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, &map);
  // Scratch space in 64-bit words, which gives the atoms their 8-byte alignment. The last event is
  // forged here first because its length must be known before it can be placed against the
  // buffer's end.
  std::uint64_t last[16];
  lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(last), sizeof(last));
  lv2.forgePosition(forge, 0, 0.0f, 5000);
  const std::size_t lastBytes = forge.offset;
  std::uint8_t* const lastAt = buffer.data() + buffer.size() - lastBytes;
  std::memcpy(lastAt, last, lastBytes);
  // Only the size in the event's header grows; its content is intact. A reader that accepted the
  // event without checking its claimed end would report 5000 instead of 1000.
  if (lastRunsPast) reinterpret_cast<LV2_Atom_Event*>(lastAt)->body.size += 8;

  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
  lv2_atom_forge_sequence_head(&forge, &sequence, 0);
  lv2.forgePosition(forge, 0, 1.0f, 1000);
  std::uint8_t* const fillerAt = buffer.data() + forge.offset;
  auto& filler = *reinterpret_cast<LV2_Atom_Event*>(fillerAt);
  filler.time.frames = 0;
  filler.body.type = map.map(map.handle, LV2_ATOM__Chunk);
  // The filler spans the gap, so that stepping over it lands exactly on the last event. The
  // event's own header is not part of body.size, hence the subtraction; the filler's content is
  // never written here.
  filler.body.size = static_cast<std::uint32_t>(lastAt - fillerAt - sizeof(LV2_Atom_Event));
  // Set last, because the forge adds to this size while it appends events to the open sequence. It
  // replaces the true length with the claimed one.
  reinterpret_cast<LV2_Atom*>(buffer.data())->size = atomSize;
}

// The transport reader walks no further than the sequence size the host
// announces, or 64 KiB without one, however large atom.size is; each buffer
// ends at a guard page. Reading the last position shows how far it went.
TEST_F(Edition, SequenceSizeBoundsTheTransportWalk) {
  constexpr std::uint32_t k2To30 = 1u << 30;
  constexpr std::uint32_t kMostBytes = 0xFFFFFFFFu;
  const Expected rolling{1, 1, 1000.0};
  const Expected stopped{1, 0, 5000.0};
  const struct {
    const char* name;
    std::size_t bufferBytes;
    // An announced size replaces the 64 KiB default in both directions: 4096 narrows the walk and
    // 131072 widens it.
    std::int32_t sequenceSize;  // 0: not announced
    std::uint32_t atomSize;
    bool lastRunsPast;
    Expected expected;
  } cases[] = {
      {"atom.size 2^30, sequenceSize 65536", 65536, 65536, k2To30, false, stopped},
      {"atom.size 2^32-1, sequenceSize 65536", 65536, 65536, kMostBytes, false, stopped},
      {"atom.size 2^30, nothing announced", 65536, 0, k2To30, false, stopped},
      {"atom.size 2^32-1, nothing announced", 65536, 0, kMostBytes, false, stopped},
      {"sequenceSize 4096 on a 4096-byte buffer", 4096, 4096, k2To30, false, stopped},
      {"sequenceSize 131072 reaches past 64 KiB", 131072, 131072, k2To30, false, stopped},
      {"nothing announced: nothing past 64 KiB is read", 131072, 0, k2To30, false, rolling},
      {"an event that runs past sequenceSize", 65536, 65536, k2To30, true, rolling},
      {"an event that runs past 64 KiB, nothing announced", 65536, 0, kMostBytes, true, rolling},
  };
  for (const auto& c : cases) {
    // Declared before the instance, so that the buffer outlives the instance connected to it.
    GuardedBuffer buffer(c.bufferBytes);
    ASSERT_TRUE(buffer.ok()) << c.name;
    InstanceSetup setup;
    setup.sequenceSize = c.sequenceSize;
    auto lv2 = makeInstance(setup);
    // The URIDs written must be the ones the instance was given, so the instance has to exist
    // before the sequence is forged.
    writeSequence(*lv2, buffer, c.atomSize, c.lastRunsPast);
    lv2->connectTransport(buffer.data());
    Stereo in(kFrames);
    Stereo out(kFrames);
    in.fill(0);
    lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    zqlcar::LinkSlot slot;
    ASSERT_TRUE(published(0, slot, [&] { lv2->run(kFrames); })) << c.name;
    EXPECT_EQ(slot.hasTimeInfo, c.expected.hasTimeInfo) << c.name;
    EXPECT_EQ(slot.playing, c.expected.playing) << c.name;
    EXPECT_EQ(slot.samplePosition, c.expected.position) << c.name;
  }
}

// The carrier buffers hold max(announced, 1024) + 64 frames, or cover 8192
// frames when the host announces nothing; a longer block publishes what fits.
TEST_F(Edition, CarrierBuffersFollowTheAnnouncedBlockLength) {
  constexpr int kLongBlock = 2000;
  const struct {
    const char* name;
    std::int32_t maxBlockLength;
    std::int32_t nominalBlockLength;
    // For the 2000-frame block, 512 gives max(512, 1024) + 64 = 1088 frames, whereas 4096 gives
    // 4160, enough for the whole block. The last case would publish 1088 if the nominal length
    // were used.
    std::int32_t published;
  } cases[] = {
      {"nothing announced", 0, 0, kLongBlock},
      {"maxBlockLength 512", 512, 0, 1088},
      {"nominalBlockLength 512", 0, 512, 1088},
      {"maxBlockLength before nominalBlockLength", 4096, 512, kLongBlock},
  };
  for (const auto& c : cases) {
    InstanceSetup setup;
    setup.maxBlockLength = c.maxBlockLength;
    setup.nominalBlockLength = c.nominalBlockLength;
    auto lv2 = makeInstance(setup);
    Stereo in(kLongBlock);
    Stereo out(kLongBlock);
    in.fill(0);
    lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    zqlcar::LinkSlot slot;
    ASSERT_TRUE(published(0, slot, [&] { lv2->run(kLongBlock); })) << c.name;
    EXPECT_EQ(slot.frameCount, c.published) << c.name;
  }
}

}  // namespace
}  // namespace zqltest::lv2
