// The parameters as a VST 3 host sees them, their texts against the VST 2.4
// build's effGetParamDisplay, and text entry against its effString2Parameter.
#include <cmath>
#include <limits>

#include "tests/vst3/EditionFixture.h"
#include "tools/vst3hosting/Utf16Text.h"

namespace zqltest::vst3edition {
namespace {

using Flags = vst3::ParameterInfo;
// These three are sets of parameter flags; this kInput is unrelated to the bus direction
// vst3::kInput. ParameterTable compares flags for equality, so an additional flag on a parameter
// fails the test.
constexpr vst3::int32 kInput = Flags::kCanAutomate;
constexpr vst3::int32 kList = Flags::kCanAutomate | Flags::kIsList;
constexpr vst3::int32 kOutput = Flags::kIsReadOnly;

TEST_F(Edition, ParameterTable) {
  // Rows stand in the order of the controller's parameter indices, since row i is compared with
  // parameter i; ids need not be consecutive. steps is one less than the number of values, so 3
  // means four buses, and 0 means continuous. The gain default of 0.4 is 0 dB on the range -12 to
  // 18: -12 + 0.4 x 30.
  const struct {
    vst3::ParamID id;
    const char* title;
    const char* units;
    vst3::int32 steps;
    double defaultValue;
    vst3::int32 flags;
  } expected[] = {
      {0, "Send Gain", "dB", 0, 0.4, kInput},
      {1, "Send Bus", "", 3, 0.0, kList},
      {2, "Track Out", "", 1, 0.0, kList},
      {3, "Brighten", "%", 0, 0.25, kInput},
      {4, "Harmonics", "%", 0, 0.0, kInput},
      {kMeter, "Signal", "", 7, 0.0, kOutput},
      {kLed, "Active", "", 2, 0.0, kOutput},
      {kStatus, "Status", "", 999, 0.0, kOutput},
      {kProgramChange, "Program", "", 3, 0.0, Flags::kIsProgramChange | Flags::kIsList},
  };
  auto instance = makeInstance();
  const auto parameters = instance->parameters();
  ASSERT_EQ(parameters.size(), std::size(expected));
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const vst3::ParameterInfo& p = parameters[i];
    const auto& e = expected[i];
    EXPECT_EQ(p.id, e.id) << "index " << i;
    EXPECT_EQ(zqlvst3hosting::utf8Of(p.title), e.title) << "index " << i;
    EXPECT_FALSE(zqlvst3hosting::utf8Of(p.shortTitle).empty()) << "index " << i;
    EXPECT_EQ(zqlvst3hosting::utf8Of(p.units), e.units) << "index " << i;
    EXPECT_EQ(p.stepCount, e.steps) << e.title;
    // Compared as floats because 0.4 has no exact binary form: once it has passed through a float,
    // it no longer equals the double 0.4.
    EXPECT_FLOAT_EQ(static_cast<float>(p.defaultNormalizedValue),
                    static_cast<float>(e.defaultValue))
        << e.title;
    EXPECT_EQ(p.unitId, vst3::kRootUnitId) << e.title;
    EXPECT_EQ(p.flags, e.flags) << e.title;
    EXPECT_FLOAT_EQ(static_cast<float>(instance->normalized(p.id)),
                    static_cast<float>(e.defaultValue))
        << e.title << " starts at its default";
  }
  vst3::ParameterInfo info{};
  // The table has nine rows, so the indices tried are -1 and 9, just outside the valid range.
  for (const vst3::int32 index : {-1, static_cast<vst3::int32>(std::size(expected))}) {
    EXPECT_NE(instance->controller()->getParameterInfo(index, &info), vst3::kResultOk) << index;
  }
  EXPECT_NE(instance->controller()->getParameterInfo(0, nullptr), vst3::kResultOk);
}

TEST_F(Edition, PlainValuesOfTheSteppedAndRangedParameters) {
  auto instance = makeInstance();
  vst3::IEditController& controller = *instance->controller();
  // Gain is linear, so 0.5 gives -12 + 0.5 x 30 = 3 dB. For stepped parameters the plain value is
  // the normalized one times the step count: 2/3 x 3 = 2 for the bus, 3/7 x 7 = 3 for the meter.
  // Each row is checked in both directions.
  const struct {
    vst3::ParamID id;
    double normalized;
    double plain;
  } cases[] = {
      {0, 0.0, -12.0},
      {0, 0.5, 3.0},
      {0, 1.0, 18.0},
      {1, 2.0 / 3.0, 2.0},
      {1, 1.0, 3.0},
      {2, 1.0, 1.0},
      {3, 0.25, 25.0},
      {kMeter, 3.0 / 7.0, 3.0},
      {kLed, 0.5, 1.0},
      {kStatus, 1.0, 999.0},
      {kProgramChange, 1.0 / 3.0, 1.0},
      {kProgramChange, 1.0, 3.0},
  };
  for (const auto& c : cases) {
    // The plain side gets the wider tolerance, since a rounding error in the normalized value
    // grows with the range, thirtyfold for gain.
    EXPECT_NEAR(controller.normalizedParamToPlain(c.id, c.normalized), c.plain, 1e-5)
        << "id " << c.id << " at " << c.normalized;
    EXPECT_NEAR(controller.plainParamToNormalized(c.id, c.plain), c.normalized, 1e-6)
        << "id " << c.id << " at plain " << c.plain;
  }
}

// Each parameter's text at a grid of values, as the VST 2.4 build displays
// the same value; the status text at several settings, as both builds show
// it for the same controls.
TEST_F(Edition, TextsAreTheVst2BuildsDisplays) {
  auto instance = makeInstance();
  auto vst2 = makeVst2(512);
  // Several values fall between the steps of a list: 0.5 on the four-way bus is 1.5 steps. Both
  // builds must therefore round to the same entry, not just agree on exact steps.
  const float grid[] = {0.0f, 0.1f, 0.25f, 1.0f / 3.0f, 0.4f, 0.5f, 0.66f, 0.77f, 0.999f, 1.0f};
  // The loop stops before kStatus because that text follows the current controls and not the value
  // passed in; it is checked separately below.
  for (int index = 0; index < static_cast<int>(kStatus); ++index) {
    for (const float value : grid) {
      vst2->setParameter(index, value);
      EXPECT_EQ(instance->text(static_cast<vst3::ParamID>(index), value),
                vst2->parameterDisplay(index))
          << "index " << index << " at " << value;
    }
  }
  // The second value is the bus counted from zero and the third the track output, so {3, 2, 1, 40,
  // 20} is Bus 3 muted.
  const Settings settings[] = {{}, {3, 2, 1, 40, 20}, {-12, 3, 0, 0, 100}, {18, 1, 1, 75, 45}};
  for (const Settings& s : settings) {
    setControls(*instance, s);
    setControls(*vst2, s);
    const std::string expected = vst2->parameterDisplay(static_cast<int>(kStatus));
    EXPECT_FALSE(expected.empty());
    // Three different values must give the same line, which shows that the value argument has no
    // effect on the status text.
    for (const double value : {0.0, 0.5, 1.0}) {
      EXPECT_EQ(instance->text(kStatus, value), expected) << "bus " << s.bus << " mon " << s.mon;
    }
  }
  const char* programs[] = {"Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)", "Warm Pad Brightener",
                            "Bus 2 Send Only (Mute)"};
  for (int p = 0; p < 4; ++p) {
    // Four programs span three steps, so program p sits at p / 3: program 2 is at 0.667.
    EXPECT_EQ(instance->text(kProgramChange, p / 3.0), programs[p]) << "program " << p;
  }
  vst3::String128 buffer{};
  EXPECT_NE(instance->controller()->getParamStringByValue(99, 0.5, buffer), vst3::kResultOk);
  EXPECT_NE(instance->controller()->getParamStringByValue(0, 0.5, nullptr), vst3::kResultOk);
}

// What effString2Parameter takes, getParamValueByString takes, giving the
// value the VST 2.4 build is left at; what it refuses is refused.
TEST_F(Edition, TextEntryTakesWhatTheVst2BuildTakes) {
  // The VST 2.4 build is set back to this value before each text, so a result left by one case
  // cannot pass for the result of the next.
  constexpr float kStart = 0.25f;
  const struct {
    int index;
    const char* text;
  } cases[] = {
      {0, "3 dB"}, {0, "-3.5"},  {0, "100"},   {0, "dB"},   {0, "nan"},    {0, ""},
      {0, "inf"},  {1, "Bus 3"}, {1, "bus 3"}, {1, "3"},    {1, "Bus 3 "}, {2, "Mute"},
      {2, "Thru"}, {3, "50 %"},  {3, "-7"},    {4, "12.5"}, {5, "3"},      {7, "1"},
  };
  auto instance = makeInstance();
  auto vst2 = makeVst2(512);
  for (const auto& c : cases) {
    vst2->setParameter(c.index, kStart);
    // The table does not say which texts are valid; the VST 2.4 build's answer of 1 decides, and
    // the VST 3 side has to agree. The cast is needed because dispatch takes a mutable pointer.
    const bool taken =
        vst2->dispatch(vst::effString2Parameter, c.index, 0, const_cast<char*>(c.text)) == 1;
    const auto value = instance->valueOfText(static_cast<vst3::ParamID>(c.index), c.text);
    EXPECT_EQ(value.has_value(), taken) << "index " << c.index << " \"" << c.text << '"';
    // Values are compared only when both builds took the text; a disagreement has already been
    // reported by the check above.
    if (value && taken) {
      EXPECT_EQ(static_cast<float>(*value), vst2->getParameter(c.index))
          << "index " << c.index << " \"" << c.text << '"';
    }
  }
  // A program is found by its full name only. "Warm Pad Brightener" is program 2 and gives 2/3,
  // while its beginning alone gives no value.
  EXPECT_EQ(instance->valueOfText(kProgramChange, "Warm Pad Brightener"), 2.0 / 3.0);
  EXPECT_EQ(instance->valueOfText(kProgramChange, "Warm Pad"), std::nullopt);
  EXPECT_EQ(instance->valueOfText(99, "1"), std::nullopt);
  vst3::ParamValue value = 0.0;
  EXPECT_NE(instance->controller()->getParamValueByString(0, nullptr, &value), vst3::kResultOk);
  std::u16string text = u"3";
  EXPECT_NE(instance->controller()->getParamValueByString(0, text.data(), nullptr),
            vst3::kResultOk);
}

// A value the host sets is the value it reads back; NaN, unknown ids and
// the outputs change nothing.
TEST_F(Edition, SetParamNormalizedKeepsOrRefuses) {
  auto instance = makeInstance();
  vst3::IEditController& controller = *instance->controller();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(controller.setParamNormalized(0, 0.7), vst3::kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(0)), 0.7f);
  EXPECT_EQ(controller.setParamNormalized(3, 1.5), vst3::kResultOk);
  // Out of range and not a number are treated differently: 1.5 is accepted and limited to 1.0,
  // whereas NaN is refused and the earlier 0.7 must survive it.
  EXPECT_EQ(controller.getParamNormalized(3), 1.0) << "clamped";
  EXPECT_NE(controller.setParamNormalized(0, kNaN), vst3::kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(0)), 0.7f);
  EXPECT_NE(controller.setParamNormalized(kMeter, 0.5), vst3::kResultOk);
  EXPECT_EQ(controller.getParamNormalized(kMeter), 0.0);
  EXPECT_NE(controller.setParamNormalized(99, 0.5), vst3::kResultOk);
  // Reading an unknown id has no error result to return, so it answers 0.0.
  EXPECT_EQ(controller.getParamNormalized(99), 0.0);
}

}  // namespace
}  // namespace zqltest::vst3edition
