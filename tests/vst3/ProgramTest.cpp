// The factory programs as a program list a host shows, loaded through the
// program-change parameter as a VST 2.4 program change loads them.
#include "tests/vst3/EditionFixture.h"
#include "tools/vst3hosting/Utf16Text.h"

namespace zqltest::vst3edition {
namespace {

constexpr const char* kNames[] = {"Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)",
                                  "Warm Pad Brightener", "Bus 2 Send Only (Mute)"};

TEST_F(Edition, ProgramListOfTheRootUnit) {
  auto instance = makeInstance();
  vst3::IUnitInfo* units = instance->units();
  ASSERT_NE(units, nullptr) << "no IUnitInfo";
  ASSERT_EQ(units->getUnitCount(), 1);
  vst3::UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, &unit), vst3::kResultOk);
  EXPECT_EQ(unit.id, vst3::kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, vst3::kNoParentUnitId);
  ASSERT_EQ(units->getProgramListCount(), 1);
  vst3::ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, &list), vst3::kResultOk);
  EXPECT_EQ(list.id, unit.programListId);
  EXPECT_EQ(list.programCount, 4);
  for (int p = 0; p < 4; ++p) {
    vst3::String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, p, name), vst3::kResultOk) << p;
    EXPECT_EQ(zqlvst3hosting::utf8Of(name), kNames[p]);
  }
  vst3::String128 name{};
  for (const auto& [listId, program] :
       {std::pair{list.id, -1}, std::pair{list.id, 4}, std::pair{list.id + 1, 0}}) {
    EXPECT_NE(units->getProgramName(listId, program, name), vst3::kResultOk)
        << "list " << listId << " program " << program;
  }
  EXPECT_NE(units->getUnitInfo(1, &unit), vst3::kResultOk);
  EXPECT_NE(units->getProgramListInfo(1, &list), vst3::kResultOk);
  EXPECT_NE(units->getUnitInfo(0, nullptr), vst3::kResultOk);
  EXPECT_NE(units->getProgramListInfo(0, nullptr), vst3::kResultOk);
  EXPECT_NE(units->getProgramName(list.id, 0, nullptr), vst3::kResultOk);
}

// From the controller (setParamNormalized) and from the processor (a queue
// in process): the controls the VST 2.4 build has after effSetProgram, the
// processor telling the host of the new values.
TEST_F(Edition, ProgramChangeLoadsAsTheVst2BuildDoes) {
  constexpr int kFrames = 64;
  // Each case in a function of its own, so that a failed assertion ends only its case.
  const auto check = [&](bool throughQueue, int program) {
    const std::string name =
        std::string(throughQueue ? "queue" : "controller") + ", program " + std::to_string(program);
    auto instance = makeInstance();
    auto vst2 = makeVst2(kFrames);
    const Settings start{9, 2, 0, 10, 90};
    setControls(*instance, start);
    setControls(*vst2, start);
    vst2->dispatch(vst::effSetProgram, 0, program);
    const double value = program / 3.0;
    Stereo in(kFrames);
    in.fill(0);
    ParameterChanges inputs;
    ParameterChanges outputs;
    AudioBlock block{in.data(), 2, in.data(), 2, kFrames, &inputs, &outputs, nullptr};
    if (throughQueue) {
      inputs.add(kProgramChange, 0, value);
      ASSERT_EQ(instance->process(block), vst3::kResultOk);
      for (int i = 0; i < kControls; ++i) {
        const auto reported = outputs.last(static_cast<vst3::ParamID>(i));
        ASSERT_TRUE(reported.has_value()) << name << ": control " << i << " not reported";
        EXPECT_EQ(static_cast<float>(*reported), vst2->getParameter(i)) << name << " " << i;
      }
      EXPECT_EQ(outputs.last(kProgramChange), value) << name;
    } else {
      EXPECT_EQ(instance->controller()->setParamNormalized(kProgramChange, value), vst3::kResultOk);
      // A host may hold its own lock here: the plug-in calls it back for nothing.
      EXPECT_TRUE(instance->handler().restarts.empty()) << name;
      EXPECT_TRUE(instance->handler().edits.empty()) << name;
    }
    for (int i = 0; i < kControls; ++i) {
      EXPECT_EQ(static_cast<float>(instance->normalized(static_cast<vst3::ParamID>(i))),
                vst2->getParameter(i))
          << name << ": control " << i;
    }
    EXPECT_EQ(instance->normalized(kProgramChange), value) << name;
    // The next block brings nothing new: the program loads once.
    outputs.clear();
    inputs.clear();
    inputs.add(kProgramChange, 0, value);
    setControls(*instance, start);
    ASSERT_EQ(instance->process(block), vst3::kResultOk);
    if (throughQueue) {
      EXPECT_FLOAT_EQ(static_cast<float>(instance->normalized(0)),
                      static_cast<float>(start.normalized()[0]))
          << name << ": the same program value loaded again";
    }
  };
  for (const bool throughQueue : {false, true}) {
    for (const int program : {2, 3, 1, 0}) check(throughQueue, program);
  }
}

}  // namespace
}  // namespace zqltest::vst3edition
