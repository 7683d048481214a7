/*
 * Checks how MPE settings map to parameters and which parameters a program change must leave
 * alone. The table tests build a new MpePlugin for each row, so rows cannot influence each other.
 * Where notifications matter, the plug-in is attached first, and the recorded changes and host
 * calls are then compared as whole lists, so a missing, extra or reordered entry fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "tests/support/TestPlugins.h"

namespace {

using zqltest::Changed;
using zqltest::HostCall;
using zqltest::MpePlugin;
using zqltest::SimplePlugin;

void expectSettings(const zql::MpeSettings& actual, const zql::MpeSettings& expected,
                    const char* name) {
  EXPECT_EQ(actual.enabled, expected.enabled) << name;
  EXPECT_EQ(actual.zone, expected.zone) << name;
  EXPECT_EQ(actual.memberChannels, expected.memberChannels) << name;
  EXPECT_EQ(actual.pitchBendRange, expected.pitchBendRange) << name;
}

// One combination of toggles, with the indices that setProgram must not write in that state.
struct ProtectionCase {
  const char* name;
  bool mpeActive;
  bool protect;
  bool hasMpeSettings;
  std::vector<std::int32_t> kept;
};

// The program switches both toggles off; the mask is taken before it applies.
TEST(ProtectionMask, ProgramLeavesProtectedParametersAlone) {
  // Plain values by parameter index. The first four equal the defaults of the MPE settings, so
  // applying them changes nothing; the last four move from 0 to 0.5.
  const std::vector<float> program = {0.0f, 0.0f, 15.0f, 48.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
  const std::vector<ProtectionCase> cases = {
      {"no toggle on", false, false, true, {}},
      {"mpe active", true, false, true, {MpePlugin::kMpeOnly, MpePlugin::kBoth}},
      {"protect", false, true, true, {MpePlugin::kProtectOnly, MpePlugin::kBoth}},
      {"both", true, true, true, {MpePlugin::kMpeOnly, MpePlugin::kProtectOnly, MpePlugin::kBoth}},
      {"no mpe settings", true, true, false, {}},
  };
  for (const ProtectionCase& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    plugin->attach();
    plugin->addProgram("P", std::vector<float>(program));
    plugin->setParameterPlain(MpePlugin::kActive, c.mpeActive ? 1.0f : 0.0f);
    plugin->setParameterPlain(MpePlugin::kProtect, c.protect ? 1.0f : 0.0f);
    // An index of -1 means the role has no parameter. Protection is then off, even with both
    // toggles on.
    if (!c.hasMpeSettings) plugin->mpeEnabledParam = -1;
    // Drops what setting the toggles recorded, leaving only the effects of setProgram.
    plugin->clearRecords();

    plugin->setProgram(0);

    std::vector<Changed> changed;
    std::vector<HostCall> calls;
    for (std::int32_t i = 0; i < MpePlugin::kCount; ++i) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
      if (kept) continue;
      // The plug-in is told about every value the program applies, even one equal to the current
      // value.
      changed.push_back({static_cast<std::uint32_t>(i), program[i]});
      const bool toggledOff =
          (i == MpePlugin::kActive && c.mpeActive) || (i == MpePlugin::kProtect && c.protect);
      // The host hears only about real changes: a toggle going from 1 to 0 and the unprotected
      // parameters of the last group.
      if (toggledOff || i >= MpePlugin::kMpeOnly) {
        // The host receives normalized values. For the parameters reaching this line they equal
        // the plain ones.
        calls.push_back({HostCall::Automate, i, program[i]});
      }
    }
    // One display update follows all automation calls.
    calls.push_back({HostCall::UpdateDisplay});
    for (std::int32_t i = MpePlugin::kMpeOnly; i < MpePlugin::kCount; ++i) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
      EXPECT_EQ(plugin->getParameterNormalized(i), kept ? 0.0f : 0.5f) << c.name << " index " << i;
    }
    EXPECT_EQ(plugin->changed, changed) << c.name;
    EXPECT_EQ(plugin->recorder.calls, calls) << c.name;
  }
}

TEST(MpeSettings, AbsentWithoutRoleIndices) {
  auto plugin = std::make_unique<SimplePlugin>();
  plugin->attach();
  expectSettings(plugin->getMpeSettings(), {false, 0, 15, 48}, "defaults");
  // Every field differs from the defaults, so a set that went through would leave records.
  plugin->setMpeSettings({true, 1, 3, 2});
  EXPECT_TRUE(plugin->changed.empty());
  EXPECT_TRUE(plugin->recorder.calls.empty());
}

struct GetCase {
  const char* name;
  float enabled, zone, members, bend;
  zql::MpeSettings expected;
};

// Reading returns what the parameters hold. Zone 2, 0 members and a bend of 100 come back
// unchanged, although the setter would turn them into 0, 1 and 96.
TEST(MpeSettings, ReadFromParameters) {
  const std::vector<GetCase> cases = {
      {"defaults", 0, 0, 15, 48, {false, 0, 15, 48}},
      {"upper zone", 1, 1, 5, 2, {true, 1, 5, 2}},
      {"not clamped on reading", 0, 2, 0, 100, {false, 0, 0, 100}},
  };
  for (const GetCase& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    plugin->setParameterPlain(MpePlugin::kEnabled, c.enabled);
    plugin->setParameterPlain(MpePlugin::kZone, c.zone);
    plugin->setParameterPlain(MpePlugin::kMembers, c.members);
    plugin->setParameterPlain(MpePlugin::kBend, c.bend);
    expectSettings(plugin->getMpeSettings(), c.expected, c.name);
  }
}

// automated lists, in calling order, the indices whose value really changes.
struct SetCase {
  const char* name;
  zql::MpeSettings settings;
  std::vector<float> plains;  // enabled, zone, members, bend
  std::vector<std::int32_t> automated;
};

// The setter limits members to 1..15 and bend to 0..96, and any zone other than 1 becomes 0 in
// these rows. In the second row members 20 becomes 15, already the default, so only bend is
// reported. Unlike a program change, an unchanged value is not reported to the plug-in either.
TEST(MpeSettings, WrittenThroughNotifyingSetter) {
  const std::vector<SetCase> cases = {
      {"all change, low clamps", {true, 1, 0, -5}, {1, 1, 1, 0}, {0, 1, 2, 3}},
      {"high clamps, zone 2 is 0", {false, 2, 20, 200}, {0, 0, 15, 96}, {3}},
      {"unchanged", {false, 0, 15, 48}, {0, 0, 15, 48}, {}},
  };
  for (const SetCase& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    plugin->attach();
    plugin->setMpeSettings(c.settings);

    std::vector<Changed> changed;
    std::vector<HostCall> calls;
    for (const std::int32_t i : c.automated) {
      // The four settings occupy parameter indices 0 to 3, so the index also selects the entry in
      // plains.
      changed.push_back({static_cast<std::uint32_t>(i), c.plains[static_cast<std::size_t>(i)]});
      calls.push_back({HostCall::Automate, i, plugin->getParameterNormalized(i)});
    }
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(plugin->getParameterPlain(i), c.plains[static_cast<std::size_t>(i)])
          << c.name << " index " << i;
    }
    EXPECT_EQ(plugin->changed, changed) << c.name;
    EXPECT_EQ(plugin->recorder.calls, calls) << c.name;
    // Enabling MPE through the settings leaves the separate active toggle off.
    EXPECT_EQ(plugin->getParameterNormalized(MpePlugin::kActive), 0.0f) << c.name;
  }
}

}  // namespace
