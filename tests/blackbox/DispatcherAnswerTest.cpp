// What the dispatcher answers about the plug-in itself: identity, numbers,
// capabilities, and silence for every opcode it does not handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

using DispatcherAnswers = LoadedPlugin;

// A null pointer must still be answered with 1, the same as a filled buffer.
TEST_F(DispatcherAnswers, IdentityTexts) {
  const struct {
    const char* name;
    vst::VstInt32 opcode;
    const char* expected;
  } cases[] = {
      {"effGetEffectName", vst::effGetEffectName, "TAMBRIL Send"},
      {"effGetVendorString", vst::effGetVendorString, "QUORLAB"},
      {"effGetProductString", vst::effGetProductString, "TAMBRIL Send"},
  };
  for (const auto& c : cases) {
    // Zeroed, so the comparison below stops at a terminator even if the plug-in wrote none;
    // DispatcherTexts checks termination with marked memory.
    std::array<char, 128> buffer{};
    EXPECT_EQ(host.dispatch(c.opcode, 0, 0, buffer.data()), 1) << c.name;
    EXPECT_STREQ(buffer.data(), c.expected) << c.name;
    EXPECT_EQ(host.dispatch(c.opcode), 1) << c.name << " with a null pointer";
  }
}

TEST_F(DispatcherAnswers, NumberAnswers) {
  const struct {
    const char* name;
    vst::VstInt32 opcode;
    // Passed as the dispatcher's value argument. For effSetProcessPrecision, 0 asks for 32-bit and
    // 1 for 64-bit; 64-bit is refused with 0, in line with the null processDoubleReplacing in the
    // effect record.
    vst::VstIntPtr value;
    vst::VstIntPtr expected;
  } cases[] = {
      {"effGetVendorVersion", vst::effGetVendorVersion, 0, 1001},
      {"effGetVstVersion", vst::effGetVstVersion, 0, 2400},
      {"effGetPlugCategory", vst::effGetPlugCategory, 0, 1},
      {"effGetTailSize", vst::effGetTailSize, 0, 0},
      {"effGetNumMidiInputChannels", vst::effGetNumMidiInputChannels, 0, 0},
      {"effGetNumMidiOutputChannels", vst::effGetNumMidiOutputChannels, 0, 0},
      {"effGetProgram", vst::effGetProgram, 0, 0},
      {"effSetProcessPrecision 32-bit", vst::effSetProcessPrecision, 0, 1},
      {"effSetProcessPrecision 64-bit", vst::effSetProcessPrecision, 1, 0},
      {"effSetProcessPrecision 2", vst::effSetProcessPrecision, 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(host.dispatch(c.opcode, 0, c.value), c.expected) << c.name;
}

// In VST 2, 1 means yes, -1 a definite no and 0 that the plug-in doesn't know the text. The match
// is exact: a trailing space or a different capital turns a known text into an unknown one.
TEST_F(DispatcherAnswers, CanDo) {
  const struct {
    const char* text;
    vst::VstIntPtr expected;
  } cases[] = {
      {"receiveVstEvents", -1},
      {"receiveVstMidiEvent", -1},
      {"sendVstEvents", -1},
      {"sendVstMidiEvent", -1},
      {"receiveVstTimeInfo", 1},
      {"MPE", 0},
      {"zqlMPESettings", 0},
      {"bypass", -1},
      {"offline", -1},
      {"receiveVstTimeInfo ", 0},
      {"ReceiveVstTimeInfo", 0},
      {"Bypass", 0},
      {"plugAsChannelInsert", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(host.canDo(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(host.canDo(nullptr), 0) << "null text";
}

TEST_F(DispatcherAnswers, OnlyTheUserControlsCanBeAutomated) {
  // Indices 0 to 4 are the controls a user sets; 5 to 7 (Signal, Active, Status) exist as
  // parameters but must answer 0.
  for (int index = 0; index < 8; ++index) {
    EXPECT_EQ(host.dispatch(vst::effCanBeAutomated, index), index < 5 ? 1 : 0) << "index " << index;
  }
  // The nearest invalid index on each side of the eight parameters.
  for (const int index : {-1, 8}) {
    EXPECT_EQ(host.dispatch(vst::effCanBeAutomated, index), 0) << "index " << index;
  }
}

TEST_F(DispatcherAnswers, UnhandledOpcodesAnswerZeroAndTouchNothing) {
  // Opcodes the plug-in acts on, left out because sending them blindly could change state or
  // answer something other than 0; 1 is effClose, which would end the instance in mid-test. An
  // opcode that gains an answer or writes to the buffer has to be added here, or the test fails.
  const std::vector<vst::VstInt32> handled = {1,  2,  3,  5,  6,  7,  8,  10, 11, 12, 23,
                                              24, 25, 26, 27, 29, 33, 34, 35, 45, 47, 48,
                                              49, 50, 51, 52, 56, 58, 77, 78, 79};
  // The extremes and values outside the scanned range 0 to 100 are tried as well.
  std::vector<vst::VstInt32> opcodes = {INT_MIN, -1, 1000, INT_MAX};
  for (vst::VstInt32 opcode = 0; opcode <= 100; ++opcode) {
    if (std::find(handled.begin(), handled.end(), opcode) == handled.end()) {
      opcodes.push_back(opcode);
    }
  }
  // Parameters and program name are recorded before the loop and compared after it, which catches
  // an opcode that answers 0 but still changes something.
  std::array<float, 8> values{};
  for (int i = 0; i < 8; ++i) values[i] = host.getParameter(i);
  const std::string programName = host.currentProgramName();

  for (const auto opcode : opcodes) {
    std::array<char, 256> buffer;
    buffer.fill('x');
    buffer.back() = '\0';  // a terminated text, for opcodes that would read one
    // A whole copy is compared afterwards, so a write at any position shows, including one over
    // the final terminator.
    const auto before = buffer;
    EXPECT_EQ(host.dispatch(opcode, 0, 0, buffer.data(), 1.0f), 0) << "opcode " << opcode;
    EXPECT_EQ(buffer, before) << "opcode " << opcode << " wrote into the buffer";
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(host.getParameter(i), values[i]) << "parameter " << i;
  EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
  EXPECT_EQ(host.currentProgramName(), programName);
}

}  // namespace
}  // namespace zqltest::blackbox
