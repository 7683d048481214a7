// The track output and the read-only outputs after each block.
#include "tests/lv2/EditionFixture.h"

namespace zqltest::lv2 {
namespace {

TEST_F(Edition, ThruPassesTheInputBitForBitAndMuteGivesZeros) {
  const struct {
    const char* name;
    float mon;
    bool inPlace;
    int frames;
    // With 512 announced, 2000 frames are more than the 1088 the carrier buffers hold, yet the
    // track output must cover the whole block.
    std::int32_t maxBlockLength;
  } cases[] = {
      {"Thru", 0, false, 256, 0},
      {"Thru in place", 0, true, 256, 0},
      {"Thru, one frame", 0, false, 1, 0},
      {"Thru beyond the carrier buffers", 0, false, 2000, 512},
      {"Mute", 1, false, 256, 0},
      {"Mute in place", 1, true, 256, 0},
      {"Mute beyond the carrier buffers", 1, false, 2000, 512},
  };
  for (const auto& c : cases) {
    InstanceSetup setup;
    setup.maxBlockLength = c.maxBlockLength;
    auto lv2 = makeInstance(setup);
    lv2->control("mon") = c.mon;
    lv2->control("bus") = 2;
    Stereo in(c.frames);
    Stereo out(c.frames);
    for (int block = 0; block < 3; ++block) {
      in.fill(block);
      // Running in place overwrites the input, so the comparison needs a copy taken before the
      // run.
      const Stereo given = in;
      Stereo& target = c.inPlace ? in : out;
      // Refilling clears away the previous block's output, so samples that run leaves unwritten
      // cannot pass for Mute's zeros.
      std::fill(out.left.begin(), out.left.end(), 7.0f);
      std::fill(out.right.begin(), out.right.end(), 7.0f);
      lv2->connectAudio(in.left.data(), in.right.data(), target.left.data(), target.right.data());
      lv2->run(static_cast<std::uint32_t>(c.frames));
      EXPECT_TRUE(isTrackOutput(target, given, c.mon != 0)) << c.name;
    }
    EXPECT_EQ(lv2->control("led"), c.mon == 0 ? 1.0f : 2.0f) << c.name;
    // The status is 8 while sending, plus twice the bus, plus mon: bus 2 gives 12 for Thru and 13
    // for Mute.
    EXPECT_EQ(lv2->control("stat"), 8.0f + 2 * 2 + c.mon) << c.name << ": SENDING BUS 3";
  }
}

// A carrier peak of 0.5, then silence: the held peak falls by a fifth per
// block, and the port follows it block by block.
TEST_F(Edition, MeterPortFollowsEveryBlock) {
  constexpr int kFrames = 128;
  auto lv2 = makeInstance();
  lv2->control("tilt") = 0.0f;
  std::vector<float> loud(kFrames, 0.5f);
  std::vector<float> silent(kFrames, 0.0f);
  std::vector<float> outL(kFrames);
  std::vector<float> outR(kFrames);
  lv2->connectAudio(loud.data(), loud.data(), outL.data(), outR.data());
  lv2->run(kFrames);
  EXPECT_EQ(lv2->control("meter"), 6.0f) << "loud block";
  lv2->connectAudio(silent.data(), silent.data(), outL.data(), outR.data());
  // After silent block b the held peak is 0.5 * 0.8^(b + 1): 0.4, 0.32, 0.256, 0.205, 0.164,
  // 0.131, 0.105. Two neighbouring values can share a step, so the port need not change with each
  // block.
  const float steps[] = {5, 5, 4, 4, 3, 3, 2};
  for (std::size_t b = 0; b < std::size(steps); ++b) {
    lv2->run(kFrames);
    EXPECT_EQ(lv2->control("meter"), steps[b]) << "silent block " << b;
  }
}

}  // namespace
}  // namespace zqltest::lv2
