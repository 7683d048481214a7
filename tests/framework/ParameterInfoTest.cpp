/*
 * Checks the conversions of a single ParameterInfo without any plug-in: normalized to plain and
 * back, plain to display text, and typed text to a value. Small builders create the parameters,
 * and tables list input and expected result, with the row name printed on failure. Together the
 * tables fix where rounding and clamping happen: the text parser does neither, while the mapping
 * and the formatter each apply their own limits.
 */
#include "framework/ParameterInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestPlugins.h"

namespace {

using zql::ParameterInfo;
using zqltest::boolParam;
using zqltest::floatParam;
using zqltest::intParam;

constexpr float kInf = std::numeric_limits<float>::infinity();

// The default is set to min, which belongs to the range even when it is reversed.
ParameterInfo linear(float min, float max) { return floatParam("p", min, max, min); }

// Sets skew and log independently, so a row can combine them to show which one takes precedence.
ParameterInfo skewed(float min, float max, float skew, bool log) {
  ParameterInfo info = linear(min, max);
  info.skew = skew;
  info.log = log;
  return info;
}

// Names the choices A, B, C and so on, so an expected letter shows the index: D is 3. A count of 0
// gives an empty list.
ParameterInfo choice(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
  return ParameterInfo::makeChoice("c", "Choice", std::move(names), 0);
}

// The wide range keeps the values of the format table inside it, so only the decimals matter.
ParameterInfo withDecimals(std::int32_t decimals) {
  ParameterInfo info = linear(-100.0f, 100.0f);
  info.decimals = decimals;
  return info;
}

// Names with a common beginning and a digit, to tell whole-name matching from prefix or number
// matching.
ParameterInfo busChoice() {
  return ParameterInfo::makeChoice("bus", "Send Bus", {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}, 0);
}

enum class Direction { ToPlain, ToNormalized };

// expected is plain or normalized depending on direction.
struct MappingCase {
  const char* name;
  ParameterInfo info;
  Direction direction;
  float input;
  float expected;
  float tolerance;  // 0: exact
};

// Linear: 10 to 0 at 0.25 gives 10 - 0.25 * 10 = 7.5. Skew 0.5: the position is raised to 1 / 0.5,
// so 0.25 gives 0.0625 and on 0..100 a plain 6.25. Log: 20 * (20000 / 20)^0.5 is about 632.456.
// Log takes precedence over skew, but with a min of 0 the ratio max / min does not exist and the
// mapping is linear.
TEST(ParameterInfoMapping, Cases) {
  // Stepped kinds round here, with halves away from zero: 0..7 at 0.5 is 3.5 and gives 4, -7..0
  // gives -4. Four choices span 0..3, so 0.5 is 1.5 and gives index 2. A bool is on from 0.5
  // upwards.
  const auto P = Direction::ToPlain;
  // Int and choice are not rounded in this direction: 3.4 of 7 stays 3.4 / 7, and only the way
  // back to plain snaps it to 3. A bool is decided here as well, so 0.7 gives 1 and 0.3 gives 0.
  const auto N = Direction::ToNormalized;
  // Out-of-range input has to be clamped before a root or logarithm is taken, since -10 with a
  // skew or -5 with log would otherwise give NaN. An empty range, such as 5..5 or a single choice,
  // must normalize to 0 without dividing by its width.
  const std::vector<MappingCase> cases = {
      {"linear default", linear(-12, 18), P, 0.4f, 0.0f, 0},
      {"linear default back", linear(-12, 18), N, 0.0f, 0.4f, 0},
      {"linear above range", linear(-12, 18), N, 30.0f, 1.0f, 0},
      {"linear below range", linear(-12, 18), N, -40.0f, 0.0f, 0},
      {"linear +inf", linear(-12, 18), N, kInf, 1.0f, 0},
      {"linear -inf", linear(-12, 18), N, -kInf, 0.0f, 0},
      {"reversed range", linear(10, 0), P, 0.25f, 7.5f, 0},
      {"reversed range back", linear(10, 0), N, 2.5f, 0.75f, 0},
      {"reversed range above", linear(10, 0), N, 20.0f, 0.0f, 0},
      {"skew", skewed(0, 100, 0.5f, false), P, 0.25f, 6.25f, 0},
      {"skew back", skewed(0, 100, 0.5f, false), N, 6.25f, 0.25f, 0},
      {"log", skewed(20, 20000, 1, true), P, 0.5f, 632.456f, 1e-3f},
      {"log back", skewed(20, 20000, 1, true), N, 632.4555f, 0.5f, 1e-6f},
      {"log below range", skewed(20, 20000, 1, true), N, 5.0f, 0.0f, 0},
      {"log negative", skewed(20, 20000, 1, true), N, -5.0f, 0.0f, 0},
      {"skew below range", skewed(0, 100, 0.5f, false), N, -10.0f, 0.0f, 0},
      {"log wins over skew", skewed(1, 100, 0.5f, true), P, 0.5f, 10.0f, 0},
      {"log with min 0 is linear", skewed(0, 100, 1, true), P, 0.5f, 50.0f, 0},
      {"log with min 0 back", skewed(0, 100, 1, true), N, 50.0f, 0.5f, 0},
      {"empty range plain", linear(5, 5), P, 0.7f, 5.0f, 0},
      {"empty range normalized", linear(5, 5), N, 9.0f, 0.0f, 0},
      {"float above 1", linear(-12, 18), P, 1.7f, 18.0f, 0},
      {"float below 0", linear(-12, 18), P, -3.0f, -12.0f, 0},
      {"float +inf", linear(-12, 18), P, kInf, 18.0f, 0},
      {"int half away from zero", intParam("i", 0, 7, 0), P, 0.5f, 4.0f, 0},
      {"int exact", intParam("i", 0, 7, 0), N, 3.0f, 3.0f / 7.0f, 0},
      {"int not rounded", intParam("i", 0, 7, 0), N, 3.4f, 3.4f / 7.0f, 0},
      {"int snaps back", intParam("i", 0, 7, 0), P, 3.4f / 7.0f, 3.0f, 0},
      {"int negative half", intParam("i", -7, 0, 0), P, 0.5f, -4.0f, 0},
      {"int above 1", intParam("i", 0, 7, 0), P, 1.7f, 7.0f, 0},
      {"int below 0", intParam("i", 0, 7, 0), P, -3.0f, 0.0f, 0},
      {"int above range", intParam("i", 0, 7, 0), N, 9.0f, 1.0f, 0},
      {"choice half up", choice(4), P, 0.5f, 2.0f, 0},
      {"choice index", choice(4), N, 2.0f, 2.0f / 3.0f, 0},
      {"choice not rounded", choice(4), N, 1.5f, 0.5f, 0},
      {"choice above range", choice(4), N, 7.0f, 1.0f, 0},
      {"choice below range", choice(4), N, -1.0f, 0.0f, 0},
      {"choice above 1", choice(4), P, 1.7f, 3.0f, 0},
      {"choice below 0", choice(4), P, -3.0f, 0.0f, 0},
      {"single choice plain", choice(1), P, 0.8f, 0.0f, 0},
      {"single choice normalized", choice(1), N, 0.0f, 0.0f, 0},
      {"no choices normalized", choice(0), N, 3.0f, 0.0f, 0},
      {"bool half", boolParam("b", 0), P, 0.5f, 1.0f, 0},
      {"bool below half", boolParam("b", 0), P, 0.49f, 0.0f, 0},
      {"bool above 1", boolParam("b", 0), P, 1.7f, 1.0f, 0},
      {"bool below 0", boolParam("b", 0), P, -3.0f, 0.0f, 0},
      {"bool on", boolParam("b", 0), N, 0.7f, 1.0f, 0},
      {"bool off", boolParam("b", 0), N, 0.3f, 0.0f, 0},
      {"bool +inf", boolParam("b", 0), N, kInf, 1.0f, 0},
  };
  for (const MappingCase& c : cases) {
    const float actual = c.direction == P ? c.info.toPlain(c.input) : c.info.toNormalized(c.input);
    // Exact rows depend on the order of the float operations too. A rearranged but mathematically
    // equal formula can differ in the last bit and fail.
    if (c.tolerance == 0) {
      EXPECT_EQ(actual, c.expected) << c.name;
    } else {
      EXPECT_NEAR(actual, c.expected, c.tolerance) << c.name;
    }
  }
}

TEST(ParameterInfoMapping, FloatRoundTrips) {
  const ParameterInfo infos[] = {linear(-12, 18), skewed(0, 100, 0.5f, false),
                                 skewed(0, 100, 3.0f, false), skewed(20, 20000, 1, true)};
  for (const ParameterInfo& info : infos) {
    // 0.125 is exact in binary, so the sum reaches 1.0 without error and both ends are covered.
    // The infos include skews on either side of 1.
    for (float n = 0.0f; n <= 1.0f; n += 0.125f) {
      EXPECT_NEAR(info.toNormalized(info.toPlain(n)), n, 1e-6f)
          << "min " << info.min << " skew " << info.skew << " log " << info.log << " n " << n;
    }
  }
}

struct FormatCase {
  const char* name;
  ParameterInfo info;
  float plain;
  const char* expected;
};

// The minus sign goes only when all printed digits are zero: -0.04 with one decimal gives "0.0",
// but -0.06 gives "-0.1" and -10 keeps its sign. Int rounds halves away from zero, so -2.5 gives
// "-3". A choice is rounded and clamped to a valid index, 7 becoming 3, and an empty list gives an
// empty text instead of an access.
TEST(ParameterInfoFormat, Cases) {
  const std::vector<FormatCase> cases = {
      {"rounds to negative zero", withDecimals(1), -0.04f, "0.0"},
      {"negative zero", withDecimals(1), -0.0f, "0.0"},
      {"negative", withDecimals(1), -0.06f, "-0.1"},
      {"negative without decimals", withDecimals(0), -0.4f, "0"},
      {"negative ten", withDecimals(0), -10.0f, "-10"},
      {"no decimals", withDecimals(0), 25.0f, "25"},
      {"two decimals", withDecimals(2), 3.14159f, "3.14"},
      {"int rounds", intParam("i", 0, 7, 0), 3.6f, "4"},
      {"int negative half", intParam("i", -7, 0, 0), -2.5f, "-3"},
      {"choice above range", choice(4), 7.0f, "D"},
      {"choice below range", choice(4), -1.0f, "A"},
      {"choice half up", choice(4), 1.5f, "C"},
      {"no choices", choice(0), 0.0f, ""},
      {"bool on", boolParam("b", 0), 0.5f, "On"},
      {"bool off", boolParam("b", 0), 0.49f, "Off"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.info.format(c.plain), c.expected) << c.name;
}

// The unit stays a separate field, so code that displays a value has to add it.
TEST(ParameterInfoFormat, UnitIsNotAppended) {
  ParameterInfo info = withDecimals(1);
  info.unit = "dB";
  EXPECT_EQ(info.format(3.0f), "3.0");
}

// expected counts only for accepted texts.
struct TextCase {
  const char* name;
  ParameterInfo info;
  const char* text;
  bool accepted;
  float expected;
};

// A bool takes the listed spellings of on and off exactly, otherwise a number. A choice takes only
// its full name, so "3" is not read as an index. Other kinds read a leading number and ignore what
// follows, so "3 dB" gives 3. The value is neither clamped nor rounded here, and an overflow such
// as 1e300 is accepted as infinity. NaN is refused in every spelling listed, with or without sign
// or payload.
TEST(ParameterInfoFromText, Cases) {
  const ParameterInfo percent = linear(0, 100);
  const std::vector<TextCase> cases = {
      {"bool On", boolParam("b", 0), "On", true, 1.0f},
      {"bool on", boolParam("b", 0), "on", true, 1.0f},
      {"bool Off", boolParam("b", 0), "Off", true, 0.0f},
      {"bool off", boolParam("b", 0), "off", true, 0.0f},
      {"bool number", boolParam("b", 0), "1", true, 1.0f},
      {"bool number kept", boolParam("b", 0), "0.3", true, 0.3f},
      {"bool ON", boolParam("b", 0), "ON", false, 0.0f},
      {"bool on with blank", boolParam("b", 0), "on ", false, 0.0f},
      {"choice name", busChoice(), "Bus 3", true, 2.0f},
      {"choice first name", busChoice(), "Bus 1", true, 0.0f},
      {"choice lower case", busChoice(), "bus 3", false, 0.0f},
      {"choice digit", busChoice(), "3", false, 0.0f},
      {"choice prefix", busChoice(), "Bus", false, 0.0f},
      {"choice longer", busChoice(), "Bus 3 ", false, 0.0f},
      {"no choices", choice(0), "", false, 0.0f},
      {"number with unit", percent, "3 dB", true, 3.0f},
      {"unit alone", percent, "dB", false, 0.0f},
      {"empty", percent, "", false, 0.0f},
      {"out of range kept", percent, "250", true, 250.0f},
      {"leading blanks", percent, "  -1.5", true, -1.5f},
      {"exponent", percent, "2.5e1", true, 25.0f},
      {"infinity", percent, "inf", true, kInf},
      {"too large for float", percent, "1e300", true, kInf},
      {"int not rounded", intParam("i", 0, 7, 0), "3.6", true, 3.6f},
      {"nan", percent, "nan", false, 0.0f},
      {"NAN with payload", percent, "NAN(123)", false, 0.0f},
      {"negative nan", percent, "-nan", false, 0.0f},
      {"bool nan", boolParam("b", 0), "nan", false, 0.0f},
  };
  for (const TextCase& c : cases) {
    // A value no row expects, which shows that a refused text leaves the output argument
    // unwritten.
    constexpr float kUntouched = -77.0f;
    float plain = kUntouched;
    EXPECT_EQ(c.info.fromText(c.text, plain), c.accepted) << c.name;
    EXPECT_EQ(plain, c.accepted ? c.expected : kUntouched) << c.name;
  }
}

// Text entry as a stored value: clamped into the range, refused texts leave
// the value alone.
TEST(ParameterInfoNormalizedFromText, ClampsWhatItAccepts) {
  // With 0..100 the result is the parsed number divided by 100, then limited: 25 gives 0.25 and
  // 250 gives 1. Infinity is accepted because clamping turns it into an end of the range, whereas
  // NaN has no place in it.
  const ParameterInfo percent = linear(0, 100);
  const struct {
    const char* name;
    const char* text;
    bool accepted;
    float expected;
  } cases[] = {
      {"inside", "25", true, 0.25f},
      {"above", "250", true, 1.0f},
      {"below", "-5", true, 0.0f},
      {"infinity", "inf", true, 1.0f},
      {"minus infinity", "-inf", true, 0.0f},
      {"nan", "nan", false, 0.0f},
      {"no number", "dB", false, 0.0f},
  };
  for (const auto& c : cases) {
    constexpr float kUntouched = -77.0f;
    float normalized = kUntouched;
    EXPECT_EQ(percent.normalizedFromText(c.text, normalized), c.accepted) << c.name;
    EXPECT_EQ(normalized, c.accepted ? c.expected : kUntouched) << c.name;
  }
}

// The range follows from the list: four names give 0..3, and the default is an index into it. The
// remaining fields keep neutral values, and decimals stays 2 although choices are shown by name.
TEST(ParameterInfoMakeChoice, SetsKindRangeAndDefault) {
  std::vector<std::string> names = {"Bus 1", "Bus 2", "Bus 3", "Bus 4"};
  const ParameterInfo info = ParameterInfo::makeChoice("bus", "Send Bus", std::move(names), 2);
  EXPECT_EQ(info.kind, zql::ParameterKind::Choice);
  EXPECT_EQ(info.id, "bus");
  EXPECT_EQ(info.name, "Send Bus");
  // Compared with a fresh list, because names was moved into the call.
  EXPECT_EQ(info.choices, (std::vector<std::string>{"Bus 1", "Bus 2", "Bus 3", "Bus 4"}));
  EXPECT_EQ(info.min, 0.0f);
  EXPECT_EQ(info.max, 3.0f);
  EXPECT_EQ(info.defaultValue, 2.0f);
  EXPECT_EQ(info.unit, "");
  EXPECT_EQ(info.skew, 1.0f);
  EXPECT_FALSE(info.log);
  EXPECT_EQ(info.decimals, 2);
  EXPECT_TRUE(info.automatable);

  // An empty list must give a max of 0. Count minus one would be -1, a reversed range instead of
  // an empty one.
  const ParameterInfo empty = ParameterInfo::makeChoice("e", "Empty", {}, 0);
  EXPECT_EQ(empty.min, 0.0f);
  EXPECT_EQ(empty.max, 0.0f);
  EXPECT_TRUE(empty.choices.empty());
}

}  // namespace
