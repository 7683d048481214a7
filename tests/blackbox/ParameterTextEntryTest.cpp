// Values typed in as text (effString2Parameter): numbers for the float
// parameters, exact choice names for the choices.
#include <gtest/gtest.h>

#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

using ParameterTextEntry = LoadedPlugin;

// Types text into a parameter and checks the return value together with what is stored: 1 and a
// new value, or 0 and the old one. Numbers may carry a unit and are clamped; choice names must
// match to the letter, case and trailing space included.
TEST_F(ParameterTextEntry, SetsWhatItCanReadAndNothingElse) {
  // None of the accepted texts yields 0.25, so a kept value can't pass for a newly stored one.
  constexpr float kStart = 0.25f;
  // Gain runs from -12 to 18 dB, so "-3.5" gives (-3.5 + 12) / 30 = 8.5 / 30.
  const struct {
    int index;
    const char* text;
    vst::VstIntPtr result;
    float expected;  // normalized value afterwards
  } cases[] = {
      {0, "3 dB", 1, 0.5f},         {0, "-3.5", 1, 8.5f / 30.0f}, {0, "100", 1, 1.0f},
      {0, "dB", 0, kStart},         {0, "nan", 0, kStart},        {0, "", 0, kStart},
      {1, "Bus 3", 1, 2.0f / 3.0f}, {1, "bus 3", 0, kStart},      {1, "3", 0, kStart},
      {1, "Bus 3 ", 0, kStart},     {2, "Mute", 1, 1.0f},         {2, "Thru", 1, 0.0f},
      {3, "50 %", 1, 0.5f},
  };
  for (const auto& c : cases) {
    host.setParameter(c.index, kStart);
    EXPECT_EQ(host.dispatch(vst::effString2Parameter, c.index, 0, const_cast<char*>(c.text)),
              c.result)
        << "index " << c.index << " \"" << c.text << '"';
    EXPECT_FLOAT_EQ(host.getParameter(c.index), c.expected)
        << "index " << c.index << " \"" << c.text << '"';
  }
}

TEST_F(ParameterTextEntry, RefusesInvalidIndicesAndNullText) {
  char text[] = "1";
  for (const int index : {-1, 8}) {
    EXPECT_EQ(host.dispatch(vst::effString2Parameter, index, 0, text), 0) << "index " << index;
  }
  EXPECT_EQ(host.dispatch(vst::effString2Parameter, 0, 0, nullptr), 0);
  // Still the default, so the null text stored nothing.
  EXPECT_FLOAT_EQ(host.getParameter(0), 0.4f);
}

}  // namespace
}  // namespace zqltest::blackbox
