// Records the dispatcher fills in host memory: pin and parameter properties.
// Each is cleared before it is filled, so every byte not named must be zero.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "tests/blackbox/HostMemory.h"
#include "tests/blackbox/PluginUnderTest.h"
#include "tests/support/StereoPins.h"

namespace zqltest::blackbox {
namespace {

using DispatcherRecords = LoadedPlugin;

// The text, and zeros after it up to the end of the field.
template <std::size_t N>
std::string clearedText(const char (&field)[N]) {
  // The search stops at N bytes, so a field without a terminator is reported instead of being read
  // past its end. The bracketed results match no expected label and tell the two failures apart in
  // the test output.
  const auto* end = static_cast<const char*>(std::memchr(field, '\0', N));
  if (end == nullptr) return "<unterminated>";
  for (const char* p = end; p != field + N; ++p) {
    if (*p != '\0') return "<not cleared after the text>";
  }
  return std::string(field, end);
}

// Valid pins must answer 1 and fill the record; invalid indices and a null record must answer 0.
TEST_F(DispatcherRecords, PinProperties) {
  for (const auto& c : kStereoPins) {
    vst::VstPinProperties pin;
    // Marked with a nonzero byte first, so a field the plug-in really cleared can be told from one
    // it skipped.
    markUntouched(pin);
    EXPECT_EQ(host.dispatch(c.opcode, c.index, 0, &pin), 1) << c.label;
    EXPECT_EQ(clearedText(pin.label), c.label);
    EXPECT_EQ(clearedText(pin.shortLabel), c.shortLabel) << c.label;
    EXPECT_EQ(pin.flags, c.flags) << c.label;
    EXPECT_EQ(pin.arrangementType, 0) << c.label;
    EXPECT_TRUE(allZero(pin.future)) << c.label;
  }
  for (const auto opcode : {vst::effGetInputProperties, vst::effGetOutputProperties}) {
    // Index 2 is the first past the stereo pair. The plug-in has to refuse before it clears the
    // record, since even zeroing it would fail the untouched check.
    for (const int index : {2, -1, INT_MAX}) {
      vst::VstPinProperties pin;
      markUntouched(pin);
      EXPECT_EQ(host.dispatch(opcode, index, 0, &pin), 0) << "opcode " << opcode << " " << index;
      EXPECT_TRUE(untouchedFrom(pin)) << "opcode " << opcode << " index " << index;
    }
    EXPECT_EQ(host.dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode << " null record";
  }
}

// Stepped parameters give their step in the normalized range, 1 / (max - min);
// the integer fields stay zero.
TEST_F(DispatcherRecords, ParameterProperties) {
  const struct {
    const char* label;
    // Seven characters and the terminator fill the eight-byte field, so "Send Gain" is cut to
    // "Send Ga" and "Active" fits whole.
    const char* shortLabel;
    vst::VstInt32 flags;
    // Send Bus spans three steps between its four choices, hence 1/3; Status spans 999. Continuous
    // parameters have step 0 and don't set the float-step flag.
    float step;
  } cases[] = {
      {"Send Gain", "Send Ga", 0, 0.0f},
      {"Send Bus", "Send Bu", vst::kVstParameterUsesFloatStep, 1.0f / 3.0f},
      {"Track Out", "Track O", vst::kVstParameterUsesFloatStep, 1.0f},
      {"Brighten", "Brighte", 0, 0.0f},
      {"Harmonics", "Harmoni", 0, 0.0f},
      {"Signal", "Signal", vst::kVstParameterUsesFloatStep, 1.0f / 7.0f},
      {"Active", "Active", vst::kVstParameterUsesFloatStep, 1.0f / 2.0f},
      {"Status", "Status", vst::kVstParameterUsesFloatStep, 1.0f / 999.0f},
  };
  for (int i = 0; i < 8; ++i) {
    const auto& c = cases[i];
    vst::VstParameterProperties p;
    markUntouched(p);
    // Stops the test on a refusal, since the checks below would then only compare marker bytes.
    ASSERT_EQ(host.dispatch(vst::effGetParameterProperties, i, 0, &p), 1) << c.label;
    EXPECT_EQ(clearedText(p.label), c.label);
    EXPECT_EQ(clearedText(p.shortLabel), c.shortLabel) << c.label;
    EXPECT_EQ(p.flags, c.flags) << c.label;
    // Compared with a tolerance of a few units in the last place, because a quotient such as 1/7
    // has no exact float value. Small, normal and large steps must all agree.
    EXPECT_FLOAT_EQ(p.stepFloat, c.step) << c.label;
    EXPECT_FLOAT_EQ(p.smallStepFloat, c.step) << c.label;
    EXPECT_FLOAT_EQ(p.largeStepFloat, c.step) << c.label;
    // Gathered into arrays so that one allZero call covers fields that are separate members of the
    // record.
    const vst::VstInt32 integers[] = {p.minInteger, p.maxInteger, p.stepInteger,
                                      p.largeStepInteger};
    EXPECT_TRUE(allZero(integers)) << c.label << ": integer fields set";
    const vst::VstInt16 display[] = {p.displayIndex, p.category, p.numParametersInCategory,
                                     p.reserved};
    EXPECT_TRUE(allZero(display)) << c.label << ": display or category fields set";
    EXPECT_TRUE(allZero(p.categoryLabel)) << c.label;
    EXPECT_TRUE(allZero(p.future)) << c.label;
  }
  // One below the range, one past its end and the largest int; each must leave the record
  // untouched.
  for (const int index : {-1, 8, INT_MAX}) {
    vst::VstParameterProperties p;
    markUntouched(p);
    EXPECT_EQ(host.dispatch(vst::effGetParameterProperties, index, 0, &p), 0) << index;
    EXPECT_TRUE(untouchedFrom(p)) << "index " << index;
  }
  EXPECT_EQ(host.dispatch(vst::effGetParameterProperties, 0, 0, nullptr), 0) << "null record";
}

}  // namespace
}  // namespace zqltest::blackbox
