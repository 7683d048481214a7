// Parameters as a CLAP host sees them: flags, ranges and texts from the
// declaration, for every kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clap/ParameterDescription.h"
#include "framework/Plugin.h"

namespace {

using namespace zql::clap;
using zql::ParameterInfo;

// One parameter for each kind. Its place in the list is the index the tests and Probe use (0
// Level, 1 Mode, 2 Power, 3 Voices, 4 Quality, 5 Peak, 6 State), so a new one belongs at the end.
zql::PluginDeclaration probeDeclaration() {
  zql::PluginDeclaration d;
  ParameterInfo toggle = ParameterInfo::makeFloat("on", "Power", "", 0.0f, 1.0f, 1.0f, 0);
  toggle.kind = zql::ParameterKind::Bool;
  ParameterInfo count = ParameterInfo::makeFloat("n", "Voices", "", 1.0f, 8.0f, 4.0f, 0);
  count.kind = zql::ParameterKind::Int;
  ParameterInfo fixed = ParameterInfo::makeFloat("q", "Quality", "", 0.0f, 2.0f, 1.0f, 1);
  fixed.automatable = false;
  d.parameters = {
      ParameterInfo::makeFloat("lvl", "Level", "dB", -24.0f, 6.0f, -3.0f, 1),
      ParameterInfo::makeChoice("mode", "Mode", {"Soft", "Hard", "Off"}, 1),
      toggle,
      count,
      fixed,
      ParameterInfo::makeOutput("peak", "Peak", 9.0f),
      ParameterInfo::makeOutput("state", "State", 999.0f, {"Idle", "Busy"}),
  };
  return d;
}

// Formats the level itself, as a plug-in may, and tells its state from Power.
class Probe final : public zql::Plugin {
 public:
  Probe() : Plugin(probeDeclaration()) {}
  void process(zql::ProcessContext&) override {}
  // Returning false leaves the text to the framework. The exclamation mark shows that a level text
  // came from here, and State ignores the value passed in and reads Power instead.
  bool formatParameter(std::uint32_t index, std::string& out, float plain) override {
    if (index == 0) {
      out = std::to_string(static_cast<int>(plain)) + " dB!";
      return true;
    }
    if (index == 6) {
      out = getParameterPlain(2) >= 0.5f ? "Busy" : "Idle";
      return true;
    }
    return false;
  }
};

TEST(ClapParameters, DescriptionsFollowTheKind) {
  Probe probe;
  struct Case {
    const char* name;
    std::uint32_t flags;
    double min, max, defaultValue;
  } cases[] = {
      {"Level", kParamIsAutomatable, -24, 6, -3},
      {"Mode", kParamIsStepped | kParamIsEnum | kParamIsAutomatable, 0, 2, 1},
      {"Power", kParamIsStepped | kParamIsAutomatable, 0, 1, 1},
      {"Voices", kParamIsStepped | kParamIsAutomatable, 1, 8, 4},
      {"Quality", 0, 0, 2, 1},
      {"Peak", kParamIsStepped | kParamIsReadonly, 0, 9, 0},
      // A labelled output ranges over its labels, whatever its declared top.
      {"State", kParamIsStepped | kParamIsEnum | kParamIsReadonly, 0, 1, 0},
  };
  // The table is matched to the declaration by position, so both must have the same length before
  // the loop indexes them.
  ASSERT_EQ(probe.parameters.size(), std::size(cases));
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ParamInfo info;
    // Filled with a non-zero pattern, so that a field describeParameter leaves unwritten shows up.
    // In zeroed memory a forgotten module or cookie would pass as empty or null.
    std::memset(&info, 0x5A, sizeof(info));
    describeParameter(probe.parameters[i], i, info);
    EXPECT_EQ(info.id, i) << c.name;
    EXPECT_STREQ(info.name, c.name);
    EXPECT_STREQ(info.module, "") << c.name;
    EXPECT_EQ(info.cookie, nullptr) << c.name;
    EXPECT_EQ(info.flags, c.flags) << c.name;
    EXPECT_EQ(info.min_value, c.min) << c.name;
    EXPECT_EQ(info.max_value, c.max) << c.name;
    EXPECT_EQ(info.default_value, c.defaultValue) << c.name;
  }
}

// Labels win while the value is within them: State at 0 reads "Idle" although Power is on and
// Probe would say "Busy". At 2 there is no label, so Probe answers. Quality at 1.25 is an exact
// tie at one decimal and must give "1.2", not "1.3".
TEST(ClapParameters, TextsAreTheEditionsTexts) {
  Probe probe;
  struct Case {
    std::uint32_t index;
    double value;
    const char* text;
  } cases[] = {
      {0, -3.0, "-3 dB!"},  // the plug-in's own text
      {1, 0.0, "Soft"},    {1, 2.0, "Off"},  {2, 0.0, "Off"}, {2, 1.0, "On"},
      {3, 5.0, "5"},       {4, 1.25, "1.2"}, {5, 7.0, "7"},   {6, 0.0, "Idle"},
      {6, 1.0, "Busy"},    {6, 2.0, "Busy"},  // beyond the labels: the plug-in's own text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parameterText(probe, c.index, c.value), c.text) << c.index << " at " << c.value;
  }
}

// While no block runs, an output follows the values it is made of.
TEST(ClapParameters, IdleOutputsFollowTheirDisplayText) {
  Probe probe;
  probe.setParameterPlain(5, 4.0f);
  EXPECT_EQ(idleOutputValue(probe, 5), 4.0);  // no labels: the value cell
  EXPECT_EQ(idleOutputValue(probe, 6), 1.0);  // Power is on by default: "Busy"
  // Neither the State cell is written nor a block run, so the change to 0 can come from Power
  // alone: Probe now says "Idle", which is label 0.
  probe.setParameterPlain(2, 0.0f);
  EXPECT_EQ(idleOutputValue(probe, 6), 0.0);
}

// Numbers outside the range are clamped (40 becomes 6 for Level, 12 becomes 8 for Voices) and
// whole-number kinds are rounded (3.4 becomes 3). Infinity clamps like any large number, but NaN
// and unknown words are refused, and labels must match in case. State takes 12 because its
// declared top is 999, even though its described range ends at 1.
TEST(ClapParameters, TextEntryGivesTheStoredValue) {
  Probe probe;
  struct Case {
    std::uint32_t index;
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {0, "-6.5", true, -6.5}, {0, "40", true, 6.0},    {0, "-100", true, -24.0},
      {0, "inf", true, 6.0},   {0, "nan", false, 0.0},  {0, "loud", false, 0.0},
      {1, "Hard", true, 1.0},  {1, "hard", false, 0.0}, {2, "On", true, 1.0},
      {3, "12", true, 8.0},    {3, "3.4", true, 3.0},   {5, "3", true, 3.0},
      {6, "12", true, 12.0},  // an output's value, not its label
  };
  for (const Case& c : cases) {
    // No row expects this value, so a text that is accepted without a value being stored fails the
    // comparison below.
    double value = -999.0;
    EXPECT_EQ(parameterValue(probe.parameters[c.index], c.text, value), c.accepted)
        << c.index << " '" << c.text << "'";
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.index << " '" << c.text << "'";
    }
  }
}

}  // namespace
