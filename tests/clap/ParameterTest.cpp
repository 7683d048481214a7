// The parameters as a CLAP host sees them: their descriptions, the VST 2.4
// build's display texts and text entry, read-only outputs reported from
// process when they change, and flush outside processing.
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "tests/clap/ClapFixture.h"

namespace zqltest::clap {
namespace {

constexpr std::uint32_t kStepped = abi::kParamIsStepped;
constexpr std::uint32_t kEnum = abi::kParamIsEnum;
constexpr std::uint32_t kAutomatable = abi::kParamIsAutomatable;
constexpr std::uint32_t kReadOnly = abi::kParamIsReadonly;

TEST_F(ClapEdition, ParametersAsDeclared) {
  const struct {
    const char* name;
    std::uint32_t flags;
    double min;
    double max;
    double defaultValue;
  } cases[] = {
      {"Send Gain", kAutomatable, -12, 18, 0},
      {"Send Bus", kStepped | kEnum | kAutomatable, 0, 3, 0},
      {"Track Out", kStepped | kEnum | kAutomatable, 0, 1, 0},
      {"Brighten", kAutomatable, 0, 100, 25},
      {"Harmonics", kAutomatable, 0, 100, 0},
      {"Signal", kStepped | kReadOnly, 0, 7, 0},
      {"Active", kStepped | kReadOnly, 0, 2, 0},
      {"Status", kStepped | kEnum | kReadOnly, 0, 15, 0},
  };
  ASSERT_EQ(host().paramCount(), kParameters);
  for (std::uint32_t i = 0; i < kParameters; ++i) {
    const auto& c = cases[i];
    const auto info = host().paramInfo(i);
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(info->id, i) << c.name;
    EXPECT_STREQ(info->name, c.name);
    EXPECT_STREQ(info->module, "") << c.name;
    EXPECT_EQ(info->flags, c.flags) << c.name;
    EXPECT_EQ(info->min_value, c.min) << c.name;
    EXPECT_EQ(info->max_value, c.max) << c.name;
    EXPECT_EQ(info->default_value, c.defaultValue) << c.name;
    EXPECT_EQ(host().paramValue(i), c.defaultValue) << c.name;
  }
  EXPECT_FALSE(host().paramInfo(kParameters));
  EXPECT_FALSE(host().paramValue(kParameters));
  EXPECT_FALSE(host().valueToText(kParameters, 0.0));
}

// For each value: the VST build's effGetParamDisplay once the same value is
// set there, and value_to_text of the value CLAP then reports.
TEST_F(ClapEdition, DisplayTextsAreTheVstBuilds) {
  auto vst = vstReference(256);
  ASSERT_TRUE(vst);
  const struct {
    Param id;
    std::vector<float> values;
  } cases[] = {
      {kGain, {-12, -3.5f, 0, 0.04f, 4.25f, 18}}, {kBus, {0, 1, 2, 3}},      {kMon, {0, 1}},
      {kTilt, {0, 0.5f, 25, 99.6f, 100}},         {kDrive, {0, 2, 45, 100}},
  };
  for (const auto& c : cases) {
    const abi::ParamInfo info = *host().paramInfo(c.id);
    for (const float plain : c.values) {
      InputEventList events;
      events.addParamValue(c.id, plain);
      OutputEventList told;
      host().flush(&events, &told);
      const float normalized = normalizedOf(info, plain);
      vst->setParameter(static_cast<int>(c.id), normalized);
      const auto text = host().valueToText(c.id, *host().paramValue(c.id));
      ASSERT_TRUE(text) << info.name << " " << plain;
      EXPECT_EQ(*text, vst->parameterDisplay(static_cast<int>(c.id))) << info.name << " " << plain;
    }
  }
  // The status line once the host has changed Send Bus and Track Out, and
  // after each of the same blocks in both.
  OutputEventList told;
  host().flush(nullptr, &told);
  EXPECT_EQ(host().valueToText(kStat, *host().paramValue(kStat)),
            vst->parameterDisplay(static_cast<int>(kStat)))
      << "before any block";
  start();
  Stereo in(256);
  Stereo out(256);
  for (int block = 0; block < 4; ++block) {
    in.fill(block);
    vst->process(in.data(), out.data(), 256);
    told.clear();
    clap->run(in, out, 256, nullptr, &told);
    EXPECT_EQ(host().valueToText(kStat, *host().paramValue(kStat)),
              vst->parameterDisplay(static_cast<int>(kStat)))
        << "after block " << block;
  }
  // Texts the host asks for outside the current value, and a short buffer.
  const struct {
    Param id;
    double value;
    const char* text;
  } outputs[] = {
      {kMeter, 0, "0"},
      {kMeter, 6, "6"},
      {kLed, 2, "2"},
      {kStat, 0, "BUS 1 READY (THRU)"},
      {kStat, 7, "BUS 4 READY (MUTE)"},
      {kStat, 9, "SENDING BUS 1 \xE2\x80\xA2 MUTE"},
      {kStat, 15, "SENDING BUS 4 \xE2\x80\xA2 MUTE"},
  };
  for (const auto& o : outputs) {
    EXPECT_EQ(host().valueToText(o.id, o.value), o.text) << "output " << o.id << " at " << o.value;
  }
  EXPECT_EQ(host().valueToText(kMon, 1.0, 3), "Mu");
  EXPECT_FALSE(host().valueToText(kGain, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(host().valueToText(kGain, 0.0, 1));
}

// Each text as the VST build's effString2Parameter takes or refuses it (a
// conversion only: it sets nothing, for the outputs neither).
TEST_F(ClapEdition, TextEntryIsTheVstBuilds) {
  auto vst = vstReference(256);
  ASSERT_TRUE(vst);
  constexpr float kStart = 0.25f;
  const struct {
    Param id;
    const char* text;
  } cases[] = {
      {kGain, "3 dB"},
      {kGain, "-3.5"},
      {kGain, "100"},
      {kGain, "dB"},
      {kGain, "nan"},
      {kGain, ""},
      {kGain, "inf"},
      {kBus, "Bus 3"},
      {kBus, "bus 3"},
      {kBus, "3"},
      {kBus, "Bus 3 "},
      {kMon, "Mute"},
      {kMon, "Thru"},
      {kTilt, "50 %"},
      {kDrive, "-20"},
      {kMeter, "3"},
      {kStat, "SENDING BUS 1 \xE2\x80\xA2 THRU"},
  };
  for (const auto& c : cases) {
    const int index = static_cast<int>(c.id);
    vst->setParameter(index, kStart);
    const bool vstTook =
        vst->dispatch(vst::effString2Parameter, index, 0, const_cast<char*>(c.text)) == 1;
    const abi::ParamInfo info = *host().paramInfo(c.id);
    const double vstPlain =
        info.min_value + vst->getParameter(index) * (info.max_value - info.min_value);
    const std::optional<double> clapValue = host().textToValue(c.id, c.text);
    EXPECT_EQ(clapValue.has_value(), vstTook) << info.name << " \"" << c.text << '"';
    if (clapValue && vstTook) {
      EXPECT_FLOAT_EQ(static_cast<float>(*clapValue), static_cast<float>(vstPlain))
          << info.name << " \"" << c.text << '"';
    }
  }
  EXPECT_FALSE(host().textToValue(kParameters, "1"));
  const auto* params = host().extension<abi::PluginParams>(abi::kExtParams);
  double value = 0.0;
  EXPECT_FALSE(params->text_to_value(host().plugin(), kGain, nullptr, &value));
}

// Values an instance is told, from events or a flush, for an output change
// nothing: the twin that is not told reports the same.
TEST_F(ClapEdition, OutputsAreReadOnly) {
  ClapInstance twin;
  ASSERT_TRUE(twin.loaded);
  InputEventList toOutputs;
  for (const Param id : {kMeter, kLed, kStat}) toOutputs.addParamValue(id, 3.0);
  host().flush(&toOutputs, nullptr);
  EXPECT_EQ(clap->values(), twin.values());
  start();
  ASSERT_TRUE(twin.host.start(kSampleRate, kMaxFrames));
  Stereo in(256);
  Stereo out(256);
  for (int block = 0; block < 3; ++block) {
    in.fill(block);
    OutputEventList told;
    OutputEventList twinTold;
    clap->run(in, out, 256, &toOutputs, &told);
    twin.run(in, out, 256, nullptr, &twinTold);
    EXPECT_EQ(clap->values(), twin.values()) << "block " << block;
    const auto reported = told.paramValues();
    const auto twinReported = twinTold.paramValues();
    ASSERT_EQ(reported.size(), twinReported.size()) << "block " << block;
    for (std::size_t e = 0; e < reported.size(); ++e) {
      EXPECT_EQ(reported[e].id, twinReported[e].id);
      EXPECT_EQ(reported[e].value, twinReported[e].value);
    }
  }
}

std::vector<ParamValue> reportedIn(const OutputEventList& list) {
  EXPECT_EQ(list.malformed(), 0u);
  return list.paramValues();
}

// The value reported for `id` in the list, if any (and at most once).
std::optional<double> reported(const std::vector<ParamValue>& values, Param id) {
  std::optional<double> value;
  for (const auto& v : values) {
    if (v.id != id) continue;
    EXPECT_FALSE(value) << "parameter " << id << " reported twice";
    value = v.value;
  }
  return value;
}

// A carrier peak of 0.5, then silence: the held peak falls by a fifth per
// block, and each change, only each change, is reported.
TEST_F(ClapEdition, ProcessReportsOutputsWhenTheyChange) {
  constexpr int kFrames = 128;
  InputEventList first;
  first.addParamValue(kTilt, 0.0);
  start();
  Stereo loud(kFrames);
  Stereo silent(kFrames);
  Stereo out(kFrames);
  std::fill(loud.left.begin(), loud.left.end(), 0.5f);
  std::fill(loud.right.begin(), loud.right.end(), 0.5f);

  OutputEventList told;
  clap->run(loud, out, kFrames, &first, &told);
  auto values = reportedIn(told);
  EXPECT_EQ(reported(values, kMeter), 6.0);
  EXPECT_EQ(reported(values, kLed), 1.0);
  EXPECT_EQ(reported(values, kStat), 8.0) << "SENDING BUS 1 THRU";
  EXPECT_FALSE(reported(values, kTilt)) << "the host's own value sent back";
  for (const auto& v : values) EXPECT_LT(v.time, static_cast<std::uint32_t>(kFrames));

  const std::optional<double> steps[] = {5, std::nullopt, 4, std::nullopt, 3, std::nullopt, 2};
  for (std::size_t b = 0; b < std::size(steps); ++b) {
    told.clear();
    clap->run(silent, out, kFrames, nullptr, &told);
    values = reportedIn(told);
    EXPECT_EQ(reported(values, kMeter), steps[b]) << "silent block " << b;
    EXPECT_FALSE(reported(values, kLed)) << "silent block " << b;
    EXPECT_FALSE(reported(values, kStat)) << "silent block " << b;
  }
  EXPECT_EQ(host().paramValue(kMeter), 2.0);

  InputEventList mute;
  mute.addParamValue(kMon, 1.0);
  told.clear();
  clap->run(silent, out, kFrames, &mute, &told);
  values = reportedIn(told);
  EXPECT_EQ(reported(values, kLed), 2.0);
  EXPECT_EQ(reported(values, kStat), 9.0) << "SENDING BUS 1 MUTE";
  EXPECT_FALSE(reported(values, kMon));
}

// A host that could not take the values (its queue full) is told them on
// its next flush; flush applies the host's values whether active or not.
TEST_F(ClapEdition, FlushAppliesAndReportsOutsideProcessing) {
  InputEventList settings;
  settings.addParamValue(kGain, 6.0);
  settings.addParamValue(kBus, 2.0);
  OutputEventList told;
  host().flush(&settings, &told);
  EXPECT_EQ(host().paramValue(kGain), 6.0);
  EXPECT_EQ(host().paramValue(kBus), 2.0);
  const auto inactive = reportedIn(told);
  EXPECT_FALSE(reported(inactive, kGain)) << "the host's own value sent back";
  EXPECT_FALSE(reported(inactive, kBus)) << "the host's own value sent back";
  EXPECT_EQ(reported(inactive, kStat), 4.0) << "BUS 3 READY (THRU)";

  start();
  Stereo in(256);
  Stereo out(256);
  in.fill(0);
  OutputEventList full;
  full.setAccepting(false);
  clap->run(in, out, 256, nullptr, &full);
  EXPECT_EQ(host().paramValue(kLed), 0.0) << "a value the host could not take";
  host().stopProcessing();
  InputEventList tilt;
  tilt.addParamValue(kTilt, 80.0);
  told.clear();
  host().flush(&tilt, &told);
  const auto values = reportedIn(told);
  EXPECT_EQ(reported(values, kLed), 1.0);
  EXPECT_EQ(reported(values, kStat), 12.0) << "SENDING BUS 3 THRU";
  EXPECT_TRUE(reported(values, kMeter));
  EXPECT_FALSE(reported(values, kTilt));
  EXPECT_EQ(host().paramValue(kTilt), 80.0);
  EXPECT_EQ(host().paramValue(kLed), 1.0);
}

}  // namespace
}  // namespace zqltest::clap
