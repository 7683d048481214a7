// time:Position messages on the transport port, as each block's slot shows
// them; and the block length the host announces.
#include "tests/lv2/EditionFixture.h"

namespace zqltest::lv2 {
namespace {

constexpr int kFrames = 256;

struct Message {
  std::int64_t offset;
  float speed;
  std::int64_t frame;
};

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
  };
  for (const auto& c : cases) {
    InstanceSetup setup;
    setup.connectTransport = c.connected;
    auto lv2 = makeInstance(setup);
    Stereo in(kFrames);
    Stereo out(kFrames);
    in.fill(0);
    lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      for (const Message& m : c.blocks[b]) lv2->sendPosition(m.offset, m.speed, m.frame);
      zqlcar::LinkSlot slot;
      ASSERT_TRUE(published(0, slot, [&] { lv2->run(kFrames); })) << c.name;
      EXPECT_EQ(slot.hasTimeInfo, c.expected[b].hasTimeInfo) << c.name << " block " << b;
      EXPECT_EQ(slot.playing, c.expected[b].playing) << c.name << " block " << b;
      EXPECT_EQ(slot.samplePosition, c.expected[b].position) << c.name << " block " << b;
    }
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
