// The four factory programs as a host sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

using FactoryPrograms = LoadedPlugin;

// Selects factory programs by index through the dispatcher and checks names, refused indices and
// the parameter values that a program writes or leaves. A name's position in this table is its
// program index.
constexpr const char* kNames[] = {"Bus 1 Thru (Default)", "Bus 1 Send Only (Mute)",
                                  "Warm Pad Brightener", "Bus 2 Send Only (Mute)"};

TEST_F(FactoryPrograms, NamesIndexedAndCurrent) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(host.programNameIndexed(i), kNames[i]) << "program " << i;
  }
  for (const int index : {-1, 4}) {
    EXPECT_EQ(host.programNameIndexed(index), std::nullopt) << "program " << index;
  }
  EXPECT_EQ(host.currentProgramName(), kNames[0]);
  // Starting from program 0, each step in this order selects a program that is not yet current.
  for (const int i : {2, 3, 1, 0}) {
    EXPECT_EQ(host.dispatch(vst::effSetProgram, 0, i), 0);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), i);
    EXPECT_EQ(host.currentProgramName(), kNames[i]);
  }
}

TEST_F(FactoryPrograms, OutOfRangeProgramChangesNothing) {
  // Program 2 is selected first because a fallback to the initial program 0 would then be visible.
  host.dispatch(vst::effSetProgram, 0, 2);
  const float gain = host.getParameter(0);
  for (const int index : {-1, 4}) {
    host.dispatch(vst::effSetProgram, 0, index);
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 2) << "program " << index;
    EXPECT_EQ(host.getParameter(0), gain) << "program " << index;
  }
}

TEST_F(FactoryPrograms, BusTwoSendOnlyLeavesTheDisplaysAlone) {
  constexpr float kSignal = 3.0f / 7.0f;
  constexpr float kActive = 0.5f;
  // Parameters 5 to 7 are 0 in a fresh instance; nonzero marks reveal a program that writes zeros
  // there.
  host.setParameter(5, kSignal);
  host.setParameter(6, kActive);
  host.setParameter(7, 10.0f / 999.0f);

  host.dispatch(vst::effSetProgram, 0, 3);
  EXPECT_EQ(host.parameterDisplay(1), "Bus 2");
  EXPECT_EQ(host.parameterDisplay(2), "Mute");
  EXPECT_FLOAT_EQ(host.getParameter(0), 0.5f) << "gain 3 dB";
  EXPECT_FLOAT_EQ(host.getParameter(3), 0.4f) << "tilt 40 %";
  EXPECT_FLOAT_EQ(host.getParameter(4), 0.2f) << "drive 20 %";
  EXPECT_EQ(host.getParameter(5), kSignal);
  EXPECT_EQ(host.getParameter(6), kActive);
  // The program does not write the status counter; the bus and track-out
  // writes may each advance it by one.
  const long status = std::lround(host.getParameter(7) * 999.0f);
  // From 10, neither write counting leaves 10 and both counting gives 12; 11 would mean that just
  // one counted, and fails.
  EXPECT_TRUE(status == 10 || status == 12) << "status counter " << status;
}

}  // namespace
}  // namespace zqltest::blackbox
