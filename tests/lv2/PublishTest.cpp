// The carrier the LV2 edition publishes, against the VST 2.4 build's for the
// same input, settings and block size.
#include <limits>

#include "tests/lv2/EditionFixture.h"

namespace zqltest::lv2 {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(Edition, PublishesTheVstBuildsCarrierBitForBit) {
  for (const auto& c : zqltest::kCarrierCases) {
    const int bus = static_cast<int>(c.settings.bus);
    VstReference vst(vstLibrary(), kSampleRate, c.frames);
    ASSERT_TRUE(vst.ok()) << vstLibrary() << ": " << vst.error();
    // Values set before the VST resume, as a session reload sets them: both
    // editions start from them, with the gain at its target.
    setControls(vst, c.settings);
    vst.restart(kSampleRate);
    auto lv2 = makeInstance();
    setControls(*lv2, c.settings);
    Stereo in(c.frames);
    Stereo vstOut(c.frames);
    Stereo lv2Out(c.frames);
    for (int block = 0; block < c.blocks; ++block) {
      in.fill(block);
      if (c.badSamples) zqltest::spoil(in);
      zqlcar::LinkSlot fromVst;
      zqlcar::LinkSlot fromLv2;
      ASSERT_TRUE(published(bus, fromVst, [&] { vst.process(in.data(), vstOut.data(), c.frames); }))
          << c.name << " VST block " << block;
      lv2->connectAudio(in.left.data(), in.right.data(), lv2Out.left.data(), lv2Out.right.data());
      ASSERT_TRUE(published(bus, fromLv2, [&] { lv2->run(static_cast<std::uint32_t>(c.frames)); }))
          << c.name << " LV2 block " << block;
      EXPECT_TRUE(sameBlock(fromLv2, fromVst)) << c.name << " block " << block;
      EXPECT_TRUE(sameBits(lv2Out.left.data(), vstOut.left.data(), c.frames)) << c.name;
      EXPECT_TRUE(sameBits(lv2Out.right.data(), vstOut.right.data(), c.frames)) << c.name;
    }
  }
}

// NaN keeps a control's previous value; values out of range are clamped,
// as the VST build clamps what a host sets.
TEST_F(Edition, ControlValuesAreKeptOrClampedAsTheVstBuildDoes) {
  constexpr int kFrames = 128;
  const struct {
    const char* name;
    Settings first;
    Settings then;
    Settings vst;
  } cases[] = {
      {"NaN everywhere keeps the first values",
       {6, 1, 1, 70, 30},
       {kNaN, kNaN, kNaN, kNaN, kNaN},
       {6, 1, 1, 70, 30}},
      {"above the ranges", {0, 0, 0, 25, 0}, {40, 9, 3, 250, 180}, {18, 3, 1, 100, 100}},
      {"below the ranges", {0, 1, 1, 25, 0}, {-40, -2, -1, -5, -9}, {-12, 0, 0, 0, 0}},
      {"infinities", {0, 0, 0, 25, 0}, {kInf, kInf, -kInf, -kInf, kInf}, {18, 3, 0, 0, 100}},
  };
  for (const auto& c : cases) {
    VstReference vst(vstLibrary(), kSampleRate, kFrames);
    ASSERT_TRUE(vst.ok()) << vst.error();
    auto lv2 = makeInstance();
    Stereo in(kFrames);
    Stereo out(kFrames);
    lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
    setControls(*lv2, c.first);
    in.fill(0);
    lv2->run(kFrames);
    setControls(*lv2, c.then);
    setControls(vst, c.first);
    vst.restart(kSampleRate);
    vst.process(in.data(), out.data(), kFrames);
    setControls(vst, c.vst);
    const int bus = static_cast<int>(c.vst.bus);
    for (int block = 1; block < 4; ++block) {
      in.fill(block);
      zqlcar::LinkSlot fromVst;
      zqlcar::LinkSlot fromLv2;
      ASSERT_TRUE(published(bus, fromVst, [&] { vst.process(in.data(), out.data(), kFrames); }))
          << c.name;
      ASSERT_TRUE(published(bus, fromLv2, [&] { lv2->run(kFrames); })) << c.name;
      EXPECT_TRUE(sameBlock(fromLv2, fromVst)) << c.name << " block " << block;
    }
    EXPECT_EQ(lv2->control("led"), c.vst.mon == 0 ? 1.0f : 2.0f) << c.name;
  }
}

// activate prepares afresh (filters, meter, the gain at its target at once),
// as the VST build's resume after a change of sample rate.
TEST_F(Edition, ActivatePreparesAsAResumeAfterARateChange) {
  constexpr int kFrames = 256;
  const Settings settings{9, 0, 0, 80, 40};
  VstReference vst(vstLibrary(), kSampleRate, kFrames);
  ASSERT_TRUE(vst.ok()) << vst.error();
  setControls(vst, settings);
  auto lv2 = makeInstance();
  setControls(*lv2, settings);
  Stereo in(kFrames);
  Stereo out(kFrames);
  lv2->connectAudio(in.left.data(), in.right.data(), out.left.data(), out.right.data());
  for (int block = 0; block < 3; ++block) {
    in.fill(block);
    vst.process(in.data(), out.data(), kFrames);
    lv2->run(kFrames);
  }
  vst.restart(kSampleRate);
  lv2->activate();
  in.fill(7);
  zqlcar::LinkSlot fromVst;
  zqlcar::LinkSlot fromLv2;
  ASSERT_TRUE(published(0, fromVst, [&] { vst.process(in.data(), out.data(), kFrames); }));
  ASSERT_TRUE(published(0, fromLv2, [&] { lv2->run(kFrames); }));
  EXPECT_TRUE(sameBlock(fromLv2, fromVst));
}

}  // namespace
}  // namespace zqltest::lv2
