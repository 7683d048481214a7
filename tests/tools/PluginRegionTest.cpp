// tambril-linkmon --once and --json on the real region, filled by the
// built plug-in through our host.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TestArguments.h"
#include "tools/tambril-host/JsonValue.h"
#include "tools/tambril-linkmon/Monitor.h"
#include "tools/vst2hosting/AudioBuffers.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqlmon {
namespace {

using zqlhostcli::JsonValue;

// Five blocks of 333 frames put the last one at sample 4 * 333 = 1332, which both output forms
// must show.
constexpr int kFrames = 333;
constexpr int kBlocks = 5;
// 0.25 is exact in a float, so the peak can be compared for equality. In decibels it is 20 *
// log10(0.25) = -12.04, shown as -12.0.
constexpr float kAmplitude = 0.25f;

std::string pluginPath() {
  const auto& args = zqltest::testArguments();
  return args.empty() ? std::string() : args.back();
}

std::string run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runLinkmon(args, out, err), 0) << err.str();
  return out.str();
}

// Bus 4 is item 3, as the array counts from zero; at() throws if there are fewer items.
const JsonValue& bus4Of(const JsonValue& document) { return document.find("buses")->items.at(3); }

// A missing member reads as -1, which none of the values expected here can equal.
double number(const JsonValue& object, const char* name) {
  const JsonValue* member = object.find(name);
  return member != nullptr ? member->number : -1.0;
}

TEST(LinkmonOnPluginRegion, ShowsWhatThePluginPublished) {
  ASSERT_FALSE(pluginPath().empty()) << "pass the plug-in library path as an argument";
  zqlvst2hosting::Host host({.blockSize = kFrames});
  ASSERT_TRUE(host.load(pluginPath())) << host.error();
  host.open();
  char bus[] = "Bus 4";
  ASSERT_EQ(host.dispatch(vst::effString2Parameter, 1, 0, bus), 1);
  // Parameter 3 is set to 0 so that the published peak stays equal to the input's amplitude.
  char tilt[] = "0";
  ASSERT_EQ(host.dispatch(vst::effString2Parameter, 3, 0, tilt), 1);
  host.timeInfo().flags |= vst::kVstTransportPlaying;
  host.resume();

  // The real region may already hold blocks from earlier runs, so the write count is read before
  // processing and only its growth is checked.
  const auto before = zqlhostcli::parseJson(run({"--json"}));
  ASSERT_TRUE(before);
  const double countBefore = number(bus4Of(*before), "writeCount");

  zqlvst2hosting::AudioBuffers inputs(2, kFrames, kAmplitude);
  zqlvst2hosting::AudioBuffers outputs(2, kFrames);
  for (int block = 0; block < kBlocks; ++block)
    host.process(inputs.data(), outputs.data(), kFrames);

  const auto after = zqlhostcli::parseJson(run({"--json"}));
  ASSERT_TRUE(after);
  const JsonValue& bus4 = bus4Of(*after);
  EXPECT_EQ(bus4.find("state")->text, "active");
  EXPECT_EQ(number(bus4, "writeCount"), countBefore + kBlocks);
  const JsonValue* newest = bus4.find("newest");
  ASSERT_TRUE(newest != nullptr && newest->type == JsonValue::Type::Object);
  EXPECT_EQ(number(*newest, "frames"), kFrames);
  EXPECT_EQ(number(*newest, "peak"), kAmplitude) << "0 dB, no Brighten, no Harmonics";
  EXPECT_TRUE(newest->find("playing")->boolean);
  // The position belongs to the first frame of the newest block, so four blocks lie before it, not
  // five.
  EXPECT_EQ(number(*newest, "samplePosition"), (kBlocks - 1) * kFrames);

  const std::string table = run({"--once"});
  std::istringstream lines(table);
  std::string row;
  // The condition does all the work: the loop ends with row on the first line that starts with Bus
  // 4.
  while (std::getline(lines, row) && row.rfind("Bus 4", 0) != 0) {
  }
  // The blanks around 333 make it match a whole cell and not part of a longer number.
  for (const char* cell : {"active", " 333 ", "-12.0", "playing @ 1332"}) {
    EXPECT_NE(row.find(cell), std::string::npos) << cell << " in\n" << table;
  }
}

}  // namespace
}  // namespace zqlmon
