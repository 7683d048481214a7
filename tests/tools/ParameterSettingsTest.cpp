// --set and --program against the built plug-in: names and ids, plain
// units, choices, and what is refused.
#include "tools/tambril-host/ParameterSettings.h"

#include <gtest/gtest.h>

#include "tests/support/TestArguments.h"

namespace zqlhostcli {

using zqlvst2hosting::Host;
namespace {

// GoogleTest builds a new fixture for each test, so each one loads the plug-in into a Host of its
// own and reads the parameter list afresh.
class ParameterSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto& args = zqltest::testArguments();
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a loaded
    // host and a filled list.
    ASSERT_FALSE(args.empty()) << "pass the plug-in library path as an argument";
    ASSERT_TRUE(host.load(args.back())) << host.error();
    host.open();
    parameters = readParameters(host);
  }

  Host host;
  std::vector<ParameterEntry> parameters;
};

TEST_F(ParameterSettingsTest, SetsByIdOrNameInPlainUnits) {
  struct Case {
    Assignment assignment;
    int index;
    const char* display;
    bool note;  // outside the range
  };
  // The cases run in order on one host, and each display is read back from the plug-in. Names, ids
  // and choices match in any letter case, and a unit after the number is accepted. Gain 30 ends at
  // +18.0 dB and drive -5 at 0%: both are applied, but leave a note.
  const Case cases[] = {
      {{"gain", "3"}, 0, "+3.0 dB", false},       {{"SEND GAIN", "-4.5 dB"}, 0, "-4.5 dB", false},
      {{"gain", "30"}, 0, "+18.0 dB", true},      {{"bus", "bus 4"}, 1, "Bus 4", false},
      {{"Send Bus", "Bus 2"}, 1, "Bus 2", false}, {{"track out", "MUTE"}, 2, "Mute", false},
      {{"Brighten", "60"}, 3, "60%", false},      {{"drive", "-5"}, 4, "0%", true},
  };
  for (const Case& c : cases) {
    const std::string name = c.assignment.name + "=" + c.assignment.value;
    std::string error;
    std::string note;
    ASSERT_TRUE(applyAssignment(host, parameters, c.assignment, error, note))
        << name << ": " << error;
    EXPECT_EQ(host.parameterDisplay(c.index), c.display) << name;
    EXPECT_EQ(!note.empty(), c.note) << name << ": " << note;
  }
}

TEST_F(ParameterSettingsTest, RefusesWhatNoParameterTakes) {
  const std::pair<Assignment, std::string> cases[] = {
      {{"volume", "3"}, "no parameter 'volume' (parameters: gain, bus, mon, tilt, drive)"},
      {{"bus", "Bus 9"}, "'Bus 9' is not a choice of Send Bus (Bus 1, Bus 2, Bus 3, Bus 4)"},
      {{"bus", "2"}, "'2' is not a choice of Send Bus"},
      {{"gain", "loud"}, "Send Gain takes a number, not 'loud'"},
      {{"gain", ""}, "Send Gain needs a value"},
      {{"Signal", "3"}, "Signal is a read-only display"},
      {{"stat", "1"}, "Status is a read-only display"},
  };
  // Refused values for gain are among the cases, so comparing the value before and after shows
  // that a refusal changes nothing.
  const float gainBefore = host.getParameter(0);
  for (const auto& [assignment, message] : cases) {
    std::string error;
    std::string note;
    EXPECT_FALSE(applyAssignment(host, parameters, assignment, error, note)) << message;
    // rfind with position 0 matches only at the start, so the messages here are prefixes and may
    // leave out the list of choices that follows.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
  EXPECT_EQ(host.getParameter(0), gainBefore);
}

TEST_F(ParameterSettingsTest, FindsProgramsByNumberOrName) {
  const auto programs = readPrograms(host);
  // A number must be a whole one within the list, so 4, -1 and 1x find nothing. A name must match
  // in full, in any letter case: "Warm" alone does not find "warm pad brightener".
  const std::pair<const char*, int> cases[] = {
      {"0", 0},     {"3", 3}, {"4", -1},  {"-1", -1}, {"warm pad brightener", 2},
      {"Warm", -1}, {"", -1}, {"1x", -1},
  };
  for (const auto& [text, program] : cases) EXPECT_EQ(findProgram(programs, text), program) << text;
}

TEST(Assignments, SplitAtTheFirstEquals) {
  Assignment a;
  // Blanks around the equals sign are dropped, those inside the value stay.
  ASSERT_TRUE(parseAssignment("bus = Bus 2", a));
  EXPECT_EQ(a.name, "bus");
  EXPECT_EQ(a.value, "Bus 2");
  ASSERT_TRUE(parseAssignment("x=a=b", a));
  EXPECT_EQ(a.value, "a=b");
  // Without an equals sign, or with nothing before it, there is no assignment.
  EXPECT_FALSE(parseAssignment("gain", a));
  EXPECT_FALSE(parseAssignment("=3", a));
}

}  // namespace
}  // namespace zqlhostcli
