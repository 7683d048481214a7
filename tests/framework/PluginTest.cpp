/*
 * Runs a SimplePlugin through its parameter reads, write calls, program changes and display text.
 * After a write the tests compare up to three records: the cells, which hold normalized values,
 * the changed list, which holds the plain values reported to the plug-in, and recorder.calls,
 * which holds what reached the host. setParameterNormalized, setParameterPlain and storeNormalized
 * report a change but leave the host alone, while setParameterPlainNotify also sends an Automate
 * call. Both lists grow until clearRecords, so loops that expect exact contents clear them before
 * each case.
 */
#include "framework/Plugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "tests/support/TestPlugins.h"

namespace {

using zqltest::Changed;
using zqltest::HostCall;
using zqltest::SimplePlugin;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PluginTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the plug-in starts here with default cells and
  // empty records.
  void SetUp() override { plugin.attach(); }

  std::vector<float> cells() const {
    std::vector<float> out;
    for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
      out.push_back(plugin.getParameterNormalized(i));
    }
    return out;
  }

  SimplePlugin plugin;
};

TEST_F(PluginTest, FreshInstance) {
  EXPECT_EQ(plugin.currentProgram, 0);
  EXPECT_EQ(plugin.sampleRate, 44100.0);
  EXPECT_EQ(plugin.maxBlockSize, 128);
  EXPECT_FALSE(plugin.prepared);
  EXPECT_FALSE(plugin.resetPending.load());
  EXPECT_EQ(plugin.outputGain(), 1.0f);
  EXPECT_EQ(plugin.numParameters(), SimplePlugin::kCount);
  EXPECT_EQ(plugin.values.size(), plugin.parameters.size());
  // Compared exactly, in index order: gain 0 in -12..18 is 12/30 = 0.4, choice 1 in 0..3 is 1/3,
  // the switch is on, the meter is 0, and 25 in 0..100 is 0.25.
  EXPECT_EQ(cells(), (std::vector<float>{0.4f, 1.0f / 3.0f, 1.0f, 0.0f, 0.25f}));
  EXPECT_EQ(plugin.getParameterPlain(SimplePlugin::kAmount), 25.0f);
  EXPECT_TRUE(plugin.changed.empty());
}

TEST_F(PluginTest, AddParameterReturnsIndexAndKeepsCellsInPlace) {
  // Growing the vector may move the pointers it holds, but the atomic itself must stay put, so
  // that code which kept a cell's address can go on using it.
  const std::atomic<float>* first = plugin.values[0].get();
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(plugin.addParameter(zqltest::floatParam("x", 0, 1, 0)), SimplePlugin::kCount + i);
  }
  EXPECT_EQ(plugin.values[0].get(), first);
  EXPECT_EQ(plugin.getParameterNormalized(0), 0.4f);
}

TEST_F(PluginTest, BadIndexReadsZeroAndWritesNothing) {
  const std::vector<float> before = cells();
  // kCount itself is the first bad index above the range, since valid ones run from 0 to kCount -
  // 1.
  for (const std::int32_t index : {-1, static_cast<std::int32_t>(SimplePlugin::kCount), 1000}) {
    EXPECT_EQ(plugin.getParameterNormalized(index), 0.0f) << index;
    plugin.setParameterNormalized(index, 0.5f);
    plugin.setParameterPlain(index, 0.5f);
    plugin.storeNormalized(index, 0.5f);
  }
  EXPECT_EQ(cells(), before);
  EXPECT_TRUE(plugin.changed.empty());
  EXPECT_TRUE(plugin.recorder.calls.empty());
}

// value is what the write call is given, normalized in one test and plain in the other; stored is
// the cell afterwards, and plain is the value reported as changed.
struct StoreCase {
  const char* name;
  std::int32_t index;
  float value;
  float stored;
  float plain;
};

TEST_F(PluginTest, SetParameterNormalizedClampsAndReportsStoredValue) {
  // Snapping affects the reported value, not the cell: 0.5 on the 0..7 meter stays 0.5 and reports
  // 3.5 rounded to 4, and 0.9 on the 0..3 choice reports 2.7 rounded to 3. Infinities clamp to the
  // ends, unlike NaN, which is refused.
  const std::vector<StoreCase> cases = {
      {"above 1", SimplePlugin::kGain, 1.5f, 1.0f, 18.0f},
      {"below 0", SimplePlugin::kGain, -0.2f, 0.0f, -12.0f},
      {"+inf", SimplePlugin::kGain, kInf, 1.0f, 18.0f},
      {"-inf", SimplePlugin::kGain, -kInf, 0.0f, -12.0f},
      {"int snaps", SimplePlugin::kMeter, 0.5f, 0.5f, 4.0f},
      {"choice snaps", SimplePlugin::kBus, 0.9f, 0.9f, 3.0f},
  };
  for (const StoreCase& c : cases) {
    plugin.clearRecords();
    plugin.setParameterNormalized(c.index, c.value);
    EXPECT_EQ(plugin.getParameterNormalized(c.index), c.stored) << c.name;
    EXPECT_EQ(plugin.changed, (std::vector<Changed>{{std::uint32_t(c.index), c.plain}})) << c.name;
    EXPECT_TRUE(plugin.recorder.calls.empty()) << c.name;
  }
}

TEST_F(PluginTest, SetParameterPlainMapsClampsAndDoesNotNotify) {
  // The integer keeps its fraction in the cell, 3.4 / 7, and reports 3. The switch is snapped
  // before it is stored, so 0.2 leaves 0 in the cell.
  const std::vector<StoreCase> cases = {
      {"clamped to max", SimplePlugin::kAmount, 250.0f, 1.0f, 100.0f},
      {"clamped to min", SimplePlugin::kGain, -kInf, 0.0f, -12.0f},
      {"int unrounded", SimplePlugin::kMeter, 3.4f, 3.4f / 7.0f, 3.0f},
      {"bool", SimplePlugin::kMon, 0.2f, 0.0f, 0.0f},
  };
  for (const StoreCase& c : cases) {
    plugin.clearRecords();
    plugin.setParameterPlain(c.index, c.value);
    EXPECT_EQ(plugin.getParameterNormalized(c.index), c.stored) << c.name;
    EXPECT_EQ(plugin.changed, (std::vector<Changed>{{std::uint32_t(c.index), c.plain}})) << c.name;
    EXPECT_TRUE(plugin.recorder.calls.empty()) << c.name;
  }
}

TEST_F(PluginTest, StoreNormalizedReportsWithoutNotifying) {
  plugin.storeNormalized(SimplePlugin::kGain, 0.5f);
  EXPECT_EQ(plugin.getParameterNormalized(SimplePlugin::kGain), 0.5f);
  // The report is in plain units: -12 + 0.5 * 30 = 3.
  EXPECT_EQ(plugin.changed, (std::vector<Changed>{{SimplePlugin::kGain, 3.0f}}));
  EXPECT_TRUE(plugin.recorder.calls.empty());
}

TEST_F(PluginTest, SetParameterPlainNotifySkipsUnchangedValue) {
  // 25 is the default plain value, so this call finds no difference to report.
  plugin.setParameterPlainNotify(SimplePlugin::kAmount, 25.0f);
  EXPECT_TRUE(plugin.changed.empty());
  EXPECT_TRUE(plugin.recorder.calls.empty());

  plugin.setParameterPlainNotify(SimplePlugin::kAmount, 50.0f);
  EXPECT_EQ(plugin.getParameterNormalized(SimplePlugin::kAmount), 0.5f);
  EXPECT_EQ(plugin.changed, (std::vector<Changed>{{SimplePlugin::kAmount, 50.0f}}));
  // The host gets the normalized 0.5, while the plug-in's own report carries the plain 50.
  EXPECT_EQ(plugin.recorder.calls,
            (std::vector<HostCall>{{HostCall::Automate, SimplePlugin::kAmount, 0.5f}}));

  // The comparison is on the plain value, so a clamped repeat is a change.
  plugin.clearRecords();
  plugin.setParameterPlainNotify(SimplePlugin::kAmount, 250.0f);
  plugin.setParameterPlainNotify(SimplePlugin::kAmount, 250.0f);
  // After the first call the cell holds 1.0, which is plain 100; 250 still differs from 100, so
  // the second call reports and notifies again.
  EXPECT_EQ(plugin.changed.size(), 2u);
  EXPECT_EQ(plugin.recorder.calls.size(), 2u);
}

TEST_F(PluginTest, NotificationsAreSkippedWithoutHost) {
  // With no notifier the cells and the plug-in's reports still change; just the host calls drop
  // out.
  plugin.notifier.store(nullptr);
  plugin.setParameterPlainNotify(SimplePlugin::kAmount, 50.0f);
  plugin.addProgram("P", {3.0f});
  plugin.setProgram(0);
  EXPECT_EQ(plugin.changed,
            (std::vector<Changed>{{SimplePlugin::kAmount, 50.0f}, {SimplePlugin::kGain, 3.0f}}));
  EXPECT_TRUE(plugin.recorder.calls.empty());
}

// Every write path, fed NaN, leaves the cell alone and calls nothing.
TEST_F(PluginTest, NaNIsNeverStored) {
  using Write = std::function<void(SimplePlugin&, std::int32_t)>;
  const struct {
    const char* name;
    Write write;
  } paths[] = {
      {"setParameterNormalized", [](SimplePlugin& p, int i) { p.setParameterNormalized(i, kNaN); }},
      {"setParameterPlain", [](SimplePlugin& p, int i) { p.setParameterPlain(i, kNaN); }},
      {"setParameterPlainNotify",
       [](SimplePlugin& p, int i) { p.setParameterPlainNotify(i, kNaN); }},
      {"storeNormalized", [](SimplePlugin& p, int i) { p.storeNormalized(i, kNaN); }},
  };
  for (const auto& path : paths) {
    for (std::int32_t index = 0; index < SimplePlugin::kCount; ++index) {
      plugin.clearRecords();
      const std::vector<float> before = cells();
      path.write(plugin, index);
      // A stored NaN would fail this comparison by itself, since NaN is unequal to everything,
      // itself included.
      EXPECT_EQ(cells(), before) << path.name << " index " << index;
      EXPECT_TRUE(plugin.changed.empty()) << path.name << " index " << index;
      EXPECT_TRUE(plugin.recorder.calls.empty()) << path.name << " index " << index;
    }
  }
}

// A range that no finite value maps into: every write is refused.
TEST_F(PluginTest, ValueThatMapsToNaNIsNotStored) {
  // On the linear mapping, 1 becomes (1 + inf) / (inf + inf), which is inf / inf and so NaN. The
  // default has no usable normalized form either, and the cell starts at 0.
  const std::int32_t wild = plugin.addParameter(zqltest::floatParam("wild", -kInf, kInf, 0.0f));
  EXPECT_EQ(plugin.getParameterNormalized(wild), 0.0f);
  plugin.setParameterPlain(wild, 1.0f);
  plugin.setParameterPlainNotify(wild, 1.0f);
  // The sixth value is the one for wild. The first five reach the ordinary parameters, which do
  // report, so the loops below look for wild's index rather than for empty lists.
  plugin.addProgram("P", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
  plugin.setProgram(0);
  EXPECT_EQ(plugin.getParameterNormalized(wild), 0.0f);
  for (const Changed& c : plugin.changed) EXPECT_NE(c.index, std::uint32_t(wild));
  for (const HostCall& c : plugin.recorder.calls) EXPECT_NE(c.index, wild);
}

TEST_F(PluginTest, DisplayText) {
  EXPECT_EQ(plugin.displayText(SimplePlugin::kGain), "0.00");
  EXPECT_EQ(plugin.displayText(SimplePlugin::kBus), "Bus 2");
  EXPECT_EQ(plugin.displayText(SimplePlugin::kMon), "On");
  // An override that declines leaves the default text, whatever it wrote.
  plugin.overrideIndex = SimplePlugin::kAmount;
  // overrideIndex selects amount, so the request for the meter is the declined one.
  EXPECT_EQ(plugin.displayText(SimplePlugin::kMeter), "0");
  EXPECT_EQ(plugin.displayText(SimplePlugin::kAmount), "custom 25");
}

}  // namespace
