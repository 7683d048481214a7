/*
 * Checks what the VST 2.4 dispatcher answers, opcode by opcode, for a probe plug-in made through
 * the adapter. The table-driven tests compare the returned number and, where an opcode fills
 * memory, the contents of a buffer or struct that was set to a pattern beforehand. Creating a
 * ProbeEffect clears the process-wide recording host, so a test starts clean, while rows that
 * share one instance also share its state. Some tests change the plug-in's public fields after
 * creation and expect the next dispatch to follow them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/StereoPins.h"
#include "tests/vst2/ProbeEffect.h"

namespace {

using probe::ProbeEffect;

// Returns the text an opcode wrote, or a marker that no row expects when the write was
// unterminated or reached the last byte. The dispatcher's own return value goes to result if the
// caller passes one.
std::string textOf(ProbeEffect& fx, std::int32_t opcode, std::int32_t index,
                   vst::VstIntPtr* result = nullptr) {
  char buffer[256];
  // The pattern is nonzero, so a zero found afterwards must have been written by the dispatcher.
  std::memset(buffer, 0x7f, sizeof(buffer));
  const vst::VstIntPtr r = fx.dispatch(opcode, index, 0, buffer);
  if (result != nullptr) *result = r;
  // A terminator has to be found before the buffer becomes a std::string, which would otherwise
  // read past its end.
  return buffer[255] == 0x7f && std::memchr(buffer, 0, sizeof(buffer)) ? buffer : "<unterminated>";
}

TEST(Dispatcher, TextsAndTheirBounds) {
  ProbeEffect fx;
  // Forty characters, more than a parameter name may return: the row for index 1 expects the first
  // 31.
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  const struct {
    std::int32_t opcode;
    std::int32_t index;
    std::string text;
    vst::VstIntPtr result;
  } cases[] = {
      {vst::effGetEffectName, 0, "Probe", 1},
      {vst::effGetVendorString, 0, "Tests", 1},
      {vst::effGetProductString, 0, "Probe", 1},
      {vst::effGetParamName, 0, "Level", 0},
      {vst::effGetParamName, 1, forty.substr(0, 31), 0},
      {vst::effGetParamLabel, 0, "dB", 0},
      {vst::effGetParamLabel, 2, "", 0},
      {vst::effGetParamDisplay, 0, "0.0", 0},
      {vst::effGetParamDisplay, 2, "Off", 0},
      {vst::effGetParamDisplay, 3, "One", 0},
      {vst::effGetProgramName, 0, "First", 0},
      {vst::effGetProgramNameIndexed, 1, "Second", 1},
  };
  for (const auto& c : cases) {
    vst::VstIntPtr result = -99;
    EXPECT_EQ(textOf(fx, c.opcode, c.index, &result), c.text)
        << "opcode " << c.opcode << " index " << c.index;
    EXPECT_EQ(result, c.result) << "opcode " << c.opcode << " index " << c.index;
  }
  // Exactly N + 1 bytes are written for a long name.
  char buffer[64];
  // With 31 characters and the terminator, bytes 0 to 31 are written and byte 32 keeps its 'x'.
  std::memset(buffer, 'x', sizeof(buffer));
  fx.dispatch(vst::effGetParamName, 1, 0, buffer);
  EXPECT_EQ(buffer[31], '\0');
  EXPECT_EQ(buffer[32], 'x');
}

// The probe has four parameters, two programs and two pins each way, so 4 and 2 are the first
// indices past the end; -1 covers the other side.
TEST(Dispatcher, InvalidIndicesAndNullPointersWriteNothing) {
  ProbeEffect fx;
  const struct {
    std::int32_t opcode;
    std::int32_t index;
    vst::VstIntPtr result;
  } cases[] = {
      {vst::effGetParamName, -1, 0},          {vst::effGetParamName, 4, 0},
      {vst::effGetParamLabel, 4, 0},          {vst::effGetParamDisplay, -1, 0},
      {vst::effGetProgramNameIndexed, 2, 0},  {vst::effGetProgramNameIndexed, -1, 0},
      {vst::effGetInputProperties, 2, 0},     {vst::effGetOutputProperties, -1, 0},
      {vst::effGetParameterProperties, 4, 0}, {vst::effCanBeAutomated, 4, 0},
      {vst::effString2Parameter, 4, 0},
  };
  for (const auto& c : cases) {
    char buffer[256];
    // The pattern holds no terminator either, so effString2Parameter with index 4 must be refused
    // before its text is read.
    std::memset(buffer, 0x7f, sizeof(buffer));
    EXPECT_EQ(fx.dispatch(c.opcode, c.index, 0, buffer), c.result) << "opcode " << c.opcode;
    EXPECT_EQ(buffer[0], 0x7f) << "opcode " << c.opcode;
  }
  // Null pointers: identity texts and indexed names still answer 1.
  EXPECT_EQ(fx.dispatch(vst::effGetEffectName, 0, 0, nullptr), 1);
  EXPECT_EQ(fx.dispatch(vst::effGetProgramNameIndexed, 0, 0, nullptr), 1);
  EXPECT_EQ(fx.dispatch(vst::effGetParameterProperties, 0, 0, nullptr), 0);
  EXPECT_EQ(fx.dispatch(vst::effCanDo, 0, 0, nullptr), 0);
  EXPECT_EQ(fx.dispatch(vst::effGetChunk, 0, 0, nullptr), 0);
  // This 0 is not a refusal: the opcode answers 0 with a valid buffer too, as the first test
  // expects.
  EXPECT_EQ(fx.dispatch(vst::effGetProgramName, 0, 0, nullptr), 0);
}

TEST(Dispatcher, NumbersAndUnlistedOpcodes) {
  ProbeEffect fx;
  const struct {
    std::int32_t opcode;
    vst::VstIntPtr value;
    vst::VstIntPtr result;
  } cases[] = {
      {vst::effGetPlugCategory, 0, vst::kPlugCategEffect},
      {vst::effGetVendorVersion, 0, 7},
      {vst::effGetVstVersion, 0, 2400},
      {vst::effGetTailSize, 0, 0},
      {vst::effGetNumMidiInputChannels, 0, 0},
      {vst::effGetNumMidiOutputChannels, 0, 0},
      {vst::effSetProcessPrecision, 0, 1},
      {vst::effSetProcessPrecision, 1, 0},
      {vst::effSetProcessPrecision, 2, 0},
      {vst::effOpen, 0, 0},
      {vst::effSetProgramName, 0, 0},
      {vst::effEditGetRect, 0, 0},
      {vst::effEditOpen, 0, 0},
      {vst::effSetBypass, 1, 0},
      {vst::effStartProcess, 0, 0},
      {vst::effVendorSpecific, 0, 0},
      {80, 0, 0},
      {-1, 0, 0},
      {1000, 0, 0},
  };
  // Of the three precision values tried only 0, single precision, is accepted, which agrees with
  // the null processDoubleReplacing in the effect record.
  for (const auto& c : cases) {
    EXPECT_EQ(fx.dispatch(c.opcode, 0, c.value), c.result) << "opcode " << c.opcode;
  }
  // The plug-in changes after creation, so these answers have to be worked out at the call. Being
  // an instrument is enough for 16 MIDI input channels; midiInput is not set here.
  fx.plugin().isInstrument = true;
  EXPECT_EQ(fx.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
  EXPECT_EQ(fx.dispatch(vst::effGetNumMidiInputChannels), 16);
  fx.plugin().midiOutput = true;
  EXPECT_EQ(fx.dispatch(vst::effGetNumMidiOutputChannels), 16);
}

// canDo has three answers: 1 for yes, -1 for no and 0 for don't know. The effect column holds for
// the probe as created, midiEverywhere once MIDI input, MIDI output and MPE are declared. Without
// MPE the two MPE texts answer 0, not -1.
TEST(Dispatcher, CapabilitiesFollowTheDeclaration) {
  ProbeEffect fx;
  const struct {
    const char* text;
    vst::VstIntPtr effect;
    vst::VstIntPtr midiEverywhere;
  } cases[] = {
      {"receiveVstEvents", -1, 1},
      {"receiveVstMidiEvent", -1, 1},
      {"sendVstEvents", -1, 1},
      {"sendVstMidiEvent", -1, 1},
      {"receiveVstTimeInfo", 1, 1},
      {"MPE", 0, 1},
      {"zqlMPESettings", 0, 1},
      {"bypass", -1, -1},
      {"offline", -1, -1},
      {"Bypass", 0, 0},
      {"", 0, 0},
      {"receiveVstEvents ", 0, 0},
  };
  // Texts match whole and by case: "bypass" answers -1, but "Bypass" is unknown and answers 0, as
  // does "receiveVstEvents " with its trailing space.
  for (const auto& c : cases) {
    EXPECT_EQ(fx.dispatch(vst::effCanDo, 0, 0, const_cast<char*>(c.text)), c.effect) << c.text;
  }
  fx.plugin().midiInput = true;
  fx.plugin().midiOutput = true;
  fx.plugin().mpeEnabledParam = 2;
  for (const auto& c : cases) {
    EXPECT_EQ(fx.dispatch(vst::effCanDo, 0, 0, const_cast<char*>(c.text)), c.midiEverywhere)
        << c.text;
  }
}

TEST(Dispatcher, PinProperties) {
  ProbeEffect fx;
  for (const auto& c : zqltest::kStereoPins) {
    vst::VstPinProperties pin;
    // Prefilled so that a field the dispatcher skips shows up as 0x55 bytes; arrangementType and
    // future must come back as zero.
    std::memset(&pin, 0x55, sizeof(pin));
    EXPECT_EQ(fx.dispatch(c.opcode, c.index, 0, &pin), 1);
    EXPECT_STREQ(pin.label, c.label);
    EXPECT_STREQ(pin.shortLabel, c.shortLabel);
    EXPECT_EQ(pin.flags, c.flags) << c.label;
    EXPECT_EQ(pin.arrangementType, 0) << c.label;
    for (char b : pin.future) ASSERT_EQ(b, 0) << c.label;
  }
  // A third pin of three is a single active pin.
  fx.plugin().numOutputs = 3;
  vst::VstPinProperties pin;
  EXPECT_EQ(fx.dispatch(vst::effGetOutputProperties, 2, 0, &pin), 1);
  // Only the active bit is set: with three outputs, index 2 has no partner to form a stereo pair.
  EXPECT_EQ(pin.flags, 1);
}

// Steps are in normalized units, one over the number of intervals: parameter 1 has seven, giving
// 1/7, and Mode has two, giving 0.5. The switch and the continuous Level report 0. The long name
// stays whole in label but is cut to seven characters in shortLabel.
TEST(Dispatcher, ParameterProperties) {
  ProbeEffect fx;
  const struct {
    std::int32_t index;
    const char* label;
    const char* shortLabel;
    std::int32_t flags;
    float step;
  } cases[] = {
      {0, "Level", "Level", 0, 0.0f},
      {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", "ABCDEFG", vst::kVstParameterUsesFloatStep,
       1.0f / 7.0f},
      {2, "Toggle", "Toggle", vst::kVstParameterIsSwitch, 0.0f},
      {3, "Mode", "Mode", vst::kVstParameterUsesFloatStep, 0.5f},
  };
  for (const auto& c : cases) {
    vst::VstParameterProperties p;
    std::memset(&p, 0x55, sizeof(p));
    EXPECT_EQ(fx.dispatch(vst::effGetParameterProperties, c.index, 0, &p), 1);
    EXPECT_STREQ(p.label, c.label);
    EXPECT_STREQ(p.shortLabel, c.shortLabel);
    EXPECT_EQ(p.flags, c.flags) << c.label;
    EXPECT_EQ(p.stepFloat, c.step) << c.label;
    EXPECT_EQ(p.smallStepFloat, c.step) << c.label;
    EXPECT_EQ(p.largeStepFloat, c.step) << c.label;
    // The integer fields stay 0 even for stepped parameters, which describe themselves through the
    // float steps alone.
    EXPECT_EQ(p.minInteger, 0) << c.label;
    EXPECT_EQ(p.maxInteger, 0) << c.label;
    EXPECT_EQ(p.stepInteger, 0) << c.label;
    EXPECT_EQ(p.displayIndex, 0) << c.label;
    EXPECT_EQ(p.categoryLabel[0], 0) << c.label;
  }
  // Parameter 1 exists, so its 0 means not automatable, while index 4 gets 0 for being out of
  // range.
  EXPECT_EQ(fx.dispatch(vst::effCanBeAutomated, 0), 1);
  EXPECT_EQ(fx.dispatch(vst::effCanBeAutomated, 1), 0);
}

// The Level rows fit a range of -10 to 10: 2.5 becomes (2.5 + 10) / 20 = 0.625, and 250 is clamped
// to 1. Infinity is clamped too, but "nan" is refused. Switch and list texts are case-sensitive,
// and Mode does not take an index such as "1".
TEST(Dispatcher, TextEntryByKind) {
  const struct {
    std::int32_t index;
    const char* text;
    vst::VstIntPtr result;
    float normalized;  // after the call
  } cases[] = {
      {0, "2.5 dB", 1, 0.625f}, {0, "-3.5 dB", 1, 0.325f}, {0, "dB", 0, 0.5f},
      {0, "250", 1, 1.0f},      {0, "nan", 0, 0.5f},       {0, "-inf", 1, 0.0f},
      {1, "3", 1, 3.0f / 7.0f}, {2, "On", 1, 1.0f},        {2, "off", 1, 0.0f},
      {2, "ON", 0, 0.0f},       {2, "1", 1, 1.0f},         {3, "Two", 1, 0.5f},
      {3, "two", 0, 0.0f},      {3, "Two ", 0, 0.0f},      {3, "1", 0, 0.0f},
  };
  for (const auto& c : cases) {
    // A new instance for each row, so a refused text must leave the starting value: the 0.5 set
    // below for Level, and 0 for the others.
    ProbeEffect fx;
    fx.effect->setParameter(fx.effect, 0, 0.5f);
    EXPECT_EQ(fx.dispatch(vst::effString2Parameter, c.index, 0, const_cast<char*>(c.text)),
              c.result)
        << c.text;
    EXPECT_FLOAT_EQ(fx.effect->getParameter(fx.effect, c.index), c.normalized) << c.text;
  }
  ProbeEffect fx;
  EXPECT_EQ(fx.dispatch(vst::effString2Parameter, 0, 0, nullptr), 0);
}

TEST(Dispatcher, ProgramsAndResume) {
  ProbeEffect fx;
  fx.dispatch(vst::effSetProgram, 0, 1);
  EXPECT_EQ(fx.dispatch(vst::effGetProgram), 1);
  EXPECT_EQ(textOf(fx, vst::effGetProgramName, 0), "Second");
  // There are two programs, so 5 is ignored and program 1 stays selected.
  fx.dispatch(vst::effSetProgram, 0, 5);
  EXPECT_EQ(fx.dispatch(vst::effGetProgram), 1);

  fx.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 22050.0f);
  fx.dispatch(vst::effSetBlockSize, 0, 0);
  // Suspending an effect that was never resumed reaches the plug-in with no call, and neither do
  // the rate and block size set just before.
  fx.dispatch(vst::effMainsChanged, 0, 0);
  EXPECT_TRUE(fx.plugin().calls.empty());
  fx.dispatch(vst::effMainsChanged, 0, 1);
  // The second resume finds rate and block size unchanged, so it adds a reset but no second
  // prepare.
  fx.dispatch(vst::effMainsChanged, 0, 1);
  auto& calls = fx.plugin().calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_STREQ(calls[0].what, "prepare");
  EXPECT_EQ(calls[0].maxBlockSize, 0);  // resume passes the size unchanged
  EXPECT_EQ(calls[0].sampleRate, 22050.0);
  EXPECT_STREQ(calls[1].what, "reset");
  EXPECT_STREQ(calls[2].what, "reset");
  EXPECT_TRUE(fx.plugin().resetPending.load());  // resume leaves the pending reset alone
}

// Borrows a real dispatcher for a record whose object is null, so the null check has to come
// before anything touches the plug-in.
TEST(Dispatcher, NullObjectAnswersZero) {
  vst::AEffect effect = {};
  ProbeEffect fx;
  effect.dispatcher = fx.effect->dispatcher;
  char buffer[64] = {};
  // effClose is among these opcodes and the record lives on the stack, so closing must return
  // without freeing anything.
  for (std::int32_t opcode = 0; opcode <= 80; ++opcode) {
    EXPECT_EQ(effect.dispatcher(&effect, opcode, 0, 0, buffer, 0.0f), 0) << opcode;
  }
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
