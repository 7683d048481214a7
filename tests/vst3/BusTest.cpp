// Buses and arrangements: one stereo main bus each way, nothing else, and
// 32-bit samples only.
#include "tests/vst3/EditionFixture.h"
#include "tools/vst3hosting/Utf16Text.h"

namespace zqltest::vst3edition {
namespace {

// Everything is read from an instance that makeInstance has already started, and both directions
// run through the same checks, so input and output must keep the same layout.
TEST_F(Edition, OneStereoMainBusEachWayAndNoEventBus) {
  auto instance = makeInstance();
  vst3::IComponent& component = *instance->component();
  for (const vst3::BusDirection dir : {vst3::kInput, vst3::kOutput}) {
    EXPECT_EQ(component.getBusCount(vst3::kAudio, dir), 1) << "direction " << dir;
    EXPECT_EQ(component.getBusCount(vst3::kEvent, dir), 0) << "direction " << dir;
    vst3::BusInfo bus{};
    ASSERT_EQ(component.getBusInfo(vst3::kAudio, dir, 0, &bus), vst3::kResultOk);
    EXPECT_EQ(bus.mediaType, vst3::kAudio);
    EXPECT_EQ(bus.direction, dir);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, vst3::kMain);
    // The mask picks out the one flag under test, so other bits may be set in flags without
    // failing this line.
    EXPECT_EQ(bus.flags & vst3::BusInfo::kDefaultActive, vst3::BusInfo::kDefaultActive);
    EXPECT_FALSE(zqlvst3hosting::utf8Of(bus.name).empty());
    // Bus indices count from zero. With one audio bus, 1 is the first index past the end and -1
    // lies below the start; event bus 0 is refused because the event count is 0.
    for (const auto& [type, index] :
         {std::pair{vst3::kAudio, 1}, std::pair{vst3::kAudio, -1}, std::pair{vst3::kEvent, 0}}) {
      EXPECT_NE(component.getBusInfo(type, dir, index, &bus), vst3::kResultOk)
          << "type " << type << " bus " << index;
    }
    EXPECT_NE(component.getBusInfo(vst3::kAudio, dir, 0, nullptr), vst3::kResultOk);
  }
  vst3::IAudioProcessor& processor = *instance->processor();
  EXPECT_EQ(processor.canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
  EXPECT_EQ(processor.canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
  EXPECT_EQ(processor.getLatencySamples(), 0u);
}

// Stereo in and out is taken; anything else is refused and the buses stay stereo.
TEST_F(Edition, OnlyStereoArrangementsAreTaken) {
  // One instance serves all the cases, so a refused arrangement that still changed the buses would
  // show up in the check right after it.
  auto instance = makeInstance();
  vst3::IAudioProcessor& processor = *instance->processor();
  using vst3::kEmpty;
  using vst3::kMono;
  using vst3::kStereo;
  // A speaker arrangement is a bit mask with one bit per speaker; 0x3F has six bits set, hence six
  // channels.
  constexpr vst3::SpeakerArrangement kSurround51 = 0x3F;
  const struct {
    const char* name;
    std::vector<vst3::SpeakerArrangement> ins;
    std::vector<vst3::SpeakerArrangement> outs;
    vst3::tresult answer;
  } cases[] = {
      {"stereo to stereo", {kStereo}, {kStereo}, vst3::kResultTrue},
      {"mono to stereo", {kMono}, {kStereo}, vst3::kResultFalse},
      {"stereo to mono", {kStereo}, {kMono}, vst3::kResultFalse},
      {"nothing connected", {kEmpty}, {kEmpty}, vst3::kResultFalse},
      {"5.1", {kSurround51}, {kSurround51}, vst3::kResultFalse},
      {"no buses", {}, {}, vst3::kResultFalse},
      {"two input buses", {kStereo, kStereo}, {kStereo}, vst3::kResultFalse},
  };
  for (const auto& c : cases) {
    // The table is const while the call takes pointers to mutable arrangements, so each case
    // passes its own copies.
    auto ins = c.ins;
    auto outs = c.outs;
    // In the "no buses" case both counts are 0 and data() may be null, so the answer has to come
    // from the counts before anything is read.
    EXPECT_EQ(processor.setBusArrangements(ins.data(), static_cast<vst3::int32>(ins.size()),
                                           outs.data(), static_cast<vst3::int32>(outs.size())),
              c.answer)
        << c.name;
    for (const vst3::BusDirection dir : {vst3::kInput, vst3::kOutput}) {
      // Starting at kEmpty means a call that answers kResultOk without writing a value fails the
      // stereo comparison.
      vst3::SpeakerArrangement now = kEmpty;
      EXPECT_EQ(processor.getBusArrangement(dir, 0, &now), vst3::kResultOk) << c.name;
      EXPECT_EQ(now, kStereo) << c.name << " direction " << dir;
    }
  }
  vst3::SpeakerArrangement now = kEmpty;
  EXPECT_NE(processor.getBusArrangement(vst3::kInput, 1, &now), vst3::kResultOk);
  EXPECT_NE(processor.getBusArrangement(vst3::kOutput, 0, nullptr), vst3::kResultOk);
}

TEST_F(Edition, SetupRefusesWhatItCannotRun) {
  // Built directly because makeInstance would also start the instance, and here setupProcessing
  // has to be called by the test itself.
  auto instance = std::make_unique<PluginInstance>(*module().factory(), module().classId());
  ASSERT_TRUE(instance->ok()) << instance->error();
  vst3::IAudioProcessor& processor = *instance->processor();
  const struct {
    const char* name;
    vst3::ProcessSetup setup;
  } cases[] = {
      {"64-bit samples", {vst3::kRealtime, vst3::kSample64, 512, kSampleRate}},
      {"no block length", {vst3::kRealtime, vst3::kSample32, 0, kSampleRate}},
      {"negative block length", {vst3::kRealtime, vst3::kSample32, -64, kSampleRate}},
      {"no sample rate", {vst3::kRealtime, vst3::kSample32, 512, 0.0}},
      {"NaN sample rate", {vst3::kRealtime, vst3::kSample32, 512, std::nan("")}},
  };
  for (const auto& c : cases) {
    auto setup = c.setup;
    // NaN needs its own case: every ordered comparison with it is false, so a test such as rate <=
    // 0 does not catch it.
    EXPECT_NE(processor.setupProcessing(&setup), vst3::kResultOk) << c.name;
  }
  EXPECT_NE(processor.setupProcessing(nullptr), vst3::kResultOk);
  // This runs after the refusals on the same instance, so it also shows that a refused setup does
  // not block a later valid one.
  vst3::ProcessSetup offline{vst3::kOffline, vst3::kSample32, 4096, 96000.0};
  EXPECT_EQ(processor.setupProcessing(&offline), vst3::kResultOk);
}

}  // namespace
}  // namespace zqltest::vst3edition
