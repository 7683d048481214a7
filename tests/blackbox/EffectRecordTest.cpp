// The effect record a host reads right after the entry function returns.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

using EffectRecord = LoadedPlugin;

TEST_F(EffectRecord, FieldsDescribeTheCarrierSend) {
  const vst::AEffect& e = *host.effect();
  // Both columns are widened to 64 bits so that one table can hold every integer field.
  const struct {
    const char* field;
    std::int64_t actual;
    std::int64_t expected;
  } cases[] = {
      {"magic", e.magic, 0x56737450},      {"numPrograms", e.numPrograms, 4},
      {"numParams", e.numParams, 8},       {"numInputs", e.numInputs, 2},
      {"numOutputs", e.numOutputs, 2},     {"flags", e.flags, 48},
      {"initialDelay", e.initialDelay, 0}, {"uniqueID", e.uniqueID, 0x51547853},
      {"version", e.version, 1001},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field;

  EXPECT_EQ(e.ioRatio, 1.0f);
  EXPECT_NE(e.dispatcher, nullptr);
  // With process and processDoubleReplacing null, processReplacing is the only audio call a host
  // can make.
  EXPECT_EQ(e.process, nullptr);
  EXPECT_NE(e.setParameter, nullptr);
  EXPECT_NE(e.getParameter, nullptr);
  EXPECT_NE(e.processReplacing, nullptr);
  EXPECT_EQ(e.processDoubleReplacing, nullptr);
  EXPECT_NE(e.object, nullptr);
}

TEST_F(EffectRecord, EntryAsksForTheHostVersionFirst) {
  const auto calls = host.calls().snapshot();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().opcode, vst::audioMasterVersion);
  // The version is asked before an effect record exists, so the callback gets a null effect, and
  // it must come on the thread that called the entry function.
  EXPECT_TRUE(calls.front().effectNull);
  EXPECT_EQ(calls.front().thread, std::this_thread::get_id());
}

// A host version of 0 must make the entry function return no effect, so load fails and the version
// query stays the only callback.
TEST(EffectEntry, HostAnsweringVersionZeroGetsNoInstance) {
  ASSERT_FALSE(pluginPath().empty());
  Host host({.versionAnswer = 0});
  EXPECT_FALSE(host.load(pluginPath()));
  EXPECT_EQ(host.effect(), nullptr);
  const auto calls = host.calls().snapshot();
  // Also guards the front() call below against an empty list.
  ASSERT_EQ(calls.size(), 1u) << "the entry function went on after the refusal";
  EXPECT_EQ(calls.front().opcode, vst::audioMasterVersion);
}

}  // namespace
}  // namespace zqltest::blackbox
