/*
 * Selects programs on fresh SimplePlugins and checks what setProgram leaves behind. A program is a
 * list of plain values matched to parameters by index; each usable value is clamped, stored and
 * reported to the plug-in, and the host gets an Automate call just for parameters whose value
 * differed. One UpdateDisplay follows the values, and resetPending is raised even if the list was
 * empty. An index outside the program list does none of this.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "tests/support/TestPlugins.h"

namespace {

using zqltest::Changed;
using zqltest::HostCall;
using zqltest::SimplePlugin;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> cells(const zql::Plugin& plugin) {
  std::vector<float> out;
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    out.push_back(plugin.getParameterNormalized(i));
  }
  return out;
}

// values are plain, cells are the normalized results for the complete parameter list, and
// automated holds indices alone, because the expected Automate value is looked up in cells.
struct ProgramCase {
  const char* name;
  std::vector<float> values;
  std::vector<float> cells;
  std::vector<Changed> changed;
  std::vector<std::int32_t> automated;
};

// Defaults: gain 0 (0.4), bus 1 (1/3), mon 1, meter 0, amount 25 (0.25).
TEST(SetProgram, AppliesValuesInOrder) {
  // 0.7 on the switch snaps to 1, which it already holds, so it is reported but not automated. A
  // NaN keeps its place in the list: the 2 after it still goes to index 1 and stores 2/3.
  const std::vector<ProgramCase> cases = {
      {"short list leaves the rest",
       {6.0f, 3.0f, 0.0f},
       {0.6f, 1.0f, 0.0f, 0.0f, 0.25f},
       {{0, 6.0f}, {1, 3.0f}, {2, 0.0f}},
       {0, 1, 2}},
      {"equal values report but do not automate",
       {0.0f, 1.0f, 1.0f, 0.0f, 25.0f},
       {0.4f, 1.0f / 3.0f, 1.0f, 0.0f, 0.25f},
       {{0, 0.0f}, {1, 1.0f}, {2, 1.0f}, {3, 0.0f}, {4, 25.0f}},
       {}},
      {"values are clamped",
       {-50.0f, 9.0f, 0.7f, 3.4f, 250.0f},
       {0.0f, 1.0f, 1.0f, 3.4f / 7.0f, 1.0f},
       {{0, -12.0f}, {1, 3.0f}, {2, 1.0f}, {3, 3.0f}, {4, 100.0f}},
       {0, 1, 3, 4}},
      {"NaN skips that parameter only",
       {kNaN, 2.0f, kNaN, 5.0f},
       {0.4f, 2.0f / 3.0f, 1.0f, 5.0f / 7.0f, 0.25f},
       {{1, 2.0f}, {3, 5.0f}},
       {1, 3}},
      {"extra values are ignored",
       {0.0f, 1.0f, 1.0f, 0.0f, 50.0f, 1.0f, 2.0f},
       {0.4f, 1.0f / 3.0f, 1.0f, 0.0f, 0.5f},
       {{0, 0.0f}, {1, 1.0f}, {2, 1.0f}, {3, 0.0f}, {4, 50.0f}},
       {4}},
  };
  for (const ProgramCase& c : cases) {
    auto plugin = std::make_unique<SimplePlugin>();
    plugin->attach();
    // Takes index 0, the initial currentProgram, so that the check for 1 below can fail.
    plugin->addProgram("First", {});
    plugin->addProgram(c.name, std::vector<float>(c.values));
    plugin->setProgram(1);

    std::vector<HostCall> calls;
    for (const std::int32_t i : c.automated) {
      calls.push_back({HostCall::Automate, i, c.cells[static_cast<std::size_t>(i)]});
    }
    calls.push_back({HostCall::UpdateDisplay});
    EXPECT_EQ(cells(*plugin), c.cells) << c.name;
    EXPECT_EQ(plugin->changed, c.changed) << c.name;
    EXPECT_EQ(plugin->recorder.calls, calls) << c.name;
    EXPECT_EQ(plugin->currentProgram, 1) << c.name;
    EXPECT_TRUE(plugin->resetPending.load()) << c.name;
  }
}

TEST(SetProgram, EmptyProgramStillResetsAndUpdatesDisplay) {
  auto plugin = std::make_unique<SimplePlugin>();
  plugin->attach();
  plugin->addProgram("Empty", {});
  plugin->setProgram(0);
  EXPECT_TRUE(plugin->changed.empty());
  EXPECT_EQ(plugin->recorder.calls, (std::vector<HostCall>{{HostCall::UpdateDisplay}}));
  EXPECT_TRUE(plugin->resetPending.load());
}

TEST(SetProgram, BadIndexChangesNothing) {
  auto plugin = std::make_unique<SimplePlugin>();
  plugin->attach();
  plugin->addProgram("A", {6.0f});
  plugin->addProgram("B", {3.0f});
  plugin->setProgram(1);
  // The valid change to program 1 raised the flag and filled the records; both are cleared so that
  // the checks see the bad calls alone.
  plugin->resetPending.store(false);
  plugin->clearRecords();
  const std::vector<float> before = cells(*plugin);

  for (const std::int32_t index : {-1, 2, 1000}) {
    plugin->setProgram(index);
    EXPECT_EQ(plugin->currentProgram, 1) << index;
  }
  EXPECT_EQ(cells(*plugin), before);
  EXPECT_TRUE(plugin->changed.empty());
  EXPECT_TRUE(plugin->recorder.calls.empty());
  EXPECT_FALSE(plugin->resetPending.load());

  auto bare = std::make_unique<SimplePlugin>();
  bare->attach();
  // With no programs, 0 is out of range too, although currentProgram starts at 0.
  bare->setProgram(0);
  EXPECT_TRUE(bare->changed.empty());
  EXPECT_TRUE(bare->recorder.calls.empty());
  EXPECT_FALSE(bare->resetPending.load());
}

}  // namespace
