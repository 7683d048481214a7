/*
 * Checks how createEffect turns a plug-in into the record a VST 2.4 host sees, and how parameter
 * changes travel in both directions. Calls from the host go through the record's function pointers
 * into the plug-in; the plug-in's own notifications come out at the recording host. Creation is
 * also tried with no host, with a host that refuses and with factories that fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tests/vst2/ProbeEffect.h"

namespace {

using probe::ProbeEffect;
using probe::ProbePlugin;
using probe::RecordingHost;

// Counts Bare constructions, so a test can tell whether the factory ran at all.
int constructed = 0;

struct Bare : zql::Plugin {
  Bare() { ++constructed; }
  void process(zql::ProcessContext&) override {}
};

// Answers 0 to everything, including the version query, which createEffect takes as a refusal.
vst::VstIntPtr refusingHost(vst::AEffect*, vst::VstInt32, vst::VstInt32, vst::VstIntPtr, void*,
                            float) {
  return 0;
}

TEST(Effect, RecordIsFilledFromThePlugin) {
  ProbeEffect fx;
  const vst::AEffect& e = *fx.effect;
  EXPECT_EQ(e.magic, vst::kEffectMagic);
  EXPECT_NE(e.dispatcher, nullptr);
  EXPECT_EQ(e.process, nullptr);
  EXPECT_NE(e.setParameter, nullptr);
  EXPECT_NE(e.getParameter, nullptr);
  EXPECT_EQ(e.numPrograms, 2);
  EXPECT_EQ(e.numParams, 4);
  EXPECT_EQ(e.numInputs, 2);
  EXPECT_EQ(e.numOutputs, 2);
  EXPECT_EQ(e.flags, 48);
  EXPECT_EQ(e.resvd1, 0);
  EXPECT_EQ(e.initialDelay, 0);
  EXPECT_EQ(e.ioRatio, 1.0f);
  EXPECT_EQ(e.user, nullptr);
  EXPECT_EQ(e.uniqueID, 0x50726f62);
  EXPECT_EQ(e.version, 7);
  EXPECT_NE(e.processReplacing, nullptr);
  EXPECT_EQ(e.processDoubleReplacing, nullptr);
  EXPECT_EQ(&fx.plugin(), e.object);
  // The fixture clears the recordings just before creation, so this counts the version queries of
  // this one instance.
  auto versions = RecordingHost::instance().callsOf(vst::audioMasterVersion);
  ASSERT_EQ(versions.size(), 1u);
}

TEST(Effect, ProgramCountAndInstrumentFlag) {
  constructed = 0;
  vst::AEffect* e = zql::vst2::createEffect(nullptr, [] {
    auto* p = new Bare();
    // Set inside the factory so that the values are in place when createEffect fills the record;
    // latency 64 ends up in initialDelay.
    p->isInstrument = true;
    p->latency = 64;
    return static_cast<zql::Plugin*>(p);
  });
  ASSERT_NE(e, nullptr);
  // Bare sets up no programs, yet the host is told there is one.
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->flags, 304);
  EXPECT_EQ(e->initialDelay, 64);
  EXPECT_EQ(static_cast<zql::Plugin*>(e->object)->notifier.load(), nullptr);
  // No fixture owns this effect, so it is closed by hand; e must not be used afterwards.
  e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
}

TEST(Effect, RefusedOrFailedConstructionGivesNull) {
  constructed = 0;
  EXPECT_EQ(
      zql::vst2::createEffect(&refusingHost, [] { return static_cast<zql::Plugin*>(new Bare()); }),
      nullptr);
  // The host is asked before the factory runs, so a refusal leaves no plug-in to clean up.
  EXPECT_EQ(constructed, 0);
  // The exception must not leave createEffect: it becomes a null result, like a factory that
  // returns null.
  EXPECT_EQ(
      zql::vst2::createEffect(nullptr, []() -> zql::Plugin* { throw std::runtime_error("no"); }),
      nullptr);
  EXPECT_EQ(zql::vst2::createEffect(nullptr, []() -> zql::Plugin* { return nullptr; }), nullptr);
}

TEST(Effect, ParameterCallbacksClampAndIgnoreBadInput) {
  ProbeEffect fx;
  vst::AEffect* e = fx.effect;
  const struct {
    std::int32_t index;
    float value;
    float expected;
  } cases[] = {
      {0, 1.5f, 1.0f}, {0, -0.2f, 0.0f},    {0, 0.25f, 0.25f},
      {0, NAN, 0.25f}, {0, INFINITY, 1.0f}, {0, -INFINITY, 0.0f},
  };
  // The rows share one instance and their order matters: NAN is ignored, so it must still read the
  // 0.25 of the row before.
  for (const auto& c : cases) {
    e->setParameter(e, c.index, c.value);
    EXPECT_EQ(e->getParameter(e, c.index), c.expected) << "value " << c.value;
  }
  e->setParameter(e, -1, 0.7f);
  e->setParameter(e, 4, 0.7f);
  EXPECT_EQ(e->getParameter(e, -1), 0.0f);
  EXPECT_EQ(e->getParameter(e, 4), 0.0f);
  // The host made the change: nothing is sent back.
  EXPECT_TRUE(RecordingHost::instance().callsOf(vst::audioMasterAutomate).empty());
}

TEST(Effect, PluginNotificationsReachTheHostWithTheRecord) {
  ProbeEffect fx;
  fx.plugin().setParameterPlainNotify(0, 5.0f);
  auto automated = RecordingHost::instance().callsOf(vst::audioMasterAutomate);
  ASSERT_EQ(automated.size(), 1u);
  EXPECT_EQ(automated[0].index, 0);
  // The host gets the normalized value: plain 5 in the range -10 to 10 is 15 / 20 = 0.75.
  EXPECT_EQ(automated[0].opt, 0.75f);
  fx.dispatch(vst::effSetProgram, 0, 0);
  EXPECT_EQ(RecordingHost::instance().callsOf(vst::audioMasterUpdateDisplay).size(), 1u);
}

}  // namespace
