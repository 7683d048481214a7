// --once and --json over region files made by the link writer.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/tools/ToolTestSupport.h"
#include "tools/tambril-host/JsonValue.h"
#include "tools/tambril-linkmon/Monitor.h"
#include "tools/tambril-linkmon/SnapshotText.h"

namespace zqlmon {
namespace {

using zqlhostcli::JsonValue;
using zqltools::test::TempDir;

using zqltools::test::ToolRun;

ToolRun linkmon(const std::vector<std::string>& args) {
  return zqltools::test::captured(
      [&](std::ostream& out, std::ostream& err) { return runLinkmon(args, out, err); });
}

// Text that does not parse records a failure and yields a default value, so the helper itself
// never reads an empty optional.
JsonValue parsed(const std::string& text) {
  const auto value = zqlhostcli::parseJson(text);
  if (!value) ADD_FAILURE() << "not JSON: " << text;
  return value.value_or(JsonValue{});
}

double number(const JsonValue& object, const char* name) {
  const JsonValue* member = object.find(name);
  if (member == nullptr || member->type != JsonValue::Type::Number) {
    ADD_FAILURE() << name << " is not a number";
    // NaN equals nothing and fails every ordering, so the caller's own comparison fails as well.
    return NAN;
  }
  return member->number;
}

// The table row of one bus, split at runs of blanks.
std::vector<std::string> rowOf(const std::string& table, const std::string& bus) {
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    // The two blanks after the name are part of the match, so only a line whose first cell is
    // exactly this bus is taken.
    if (line.rfind(bus + "  ", 0) != 0) continue;
    std::vector<std::string> cells;
    std::size_t pos = 0;
    while (pos < line.size()) {
      // Only two or more blanks separate cells, because cells such as "Bus 4" and "playing @ 512"
      // hold single ones.
      const std::size_t end = line.find("  ", pos);
      // For the last cell end is npos; the length is then far too large and substr cuts it at the
      // end of the line.
      cells.push_back(line.substr(pos, end - pos));
      if (end == std::string::npos) break;
      // If only blanks are left this gives npos, which ends the loop without adding an empty cell.
      pos = line.find_first_not_of(' ', end);
    }
    return cells;
  }
  ADD_FAILURE() << "no row for " << bus << " in\n" << table;
  return {};
}

// The members depend on each other in this order: the path comes from the directory and the region
// from the path. Making the region can fail, so each test asserts it before use.
class SnapshotTest : public testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.file("region");
  zqltools::test::MappedRegion region = zqltools::test::makeRegion(path);
};

TEST_F(SnapshotTest, FreshRegionShowsFourIdleBuses) {
  ASSERT_TRUE(region);
  const ToolRun json = linkmon({"--region", path, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const JsonValue document = parsed(json.out);
  EXPECT_EQ(document.find("region")->text, path);
  const JsonValue* buses = document.find("buses");
  ASSERT_TRUE(buses != nullptr && buses->items.size() == 4) << json.out;
  for (std::size_t i = 0; i < 4; ++i) {
    const JsonValue& bus = buses->items[i];
    // Bus numbers in the output count from one, the array from zero.
    EXPECT_EQ(number(bus, "bus"), i + 1.0);
    EXPECT_EQ(bus.find("state")->text, "idle");
    EXPECT_EQ(number(bus, "writeCount"), 0);
    // A bus that never had a block still has the member, with null as its value.
    EXPECT_EQ(bus.find("newest")->type, JsonValue::Type::Null);
  }

  const ToolRun once = linkmon({"--region", path, "--once"});
  ASSERT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(rowOf(once.out, "Bus 4"),
            (std::vector<std::string>{"Bus 4", "idle", "0", "-", "-", "-", "|................|",
                                      "-", "-", "0"}));
}

TEST_F(SnapshotTest, ShowsTheNewestBlockOfABus) {
  ASSERT_TRUE(region);
  std::vector<float> left(256, 0.0f);
  std::vector<float> right(256, 0.0f);
  for (int block = 0; block < 3; ++block) {
    // Every block holds 0.25 on the left, but only the third reaches -0.5 on the right. A peak of
    // 0.5 therefore needs the newest block, both channels and the magnitude, not the signed value.
    left[10] = 0.25f;
    right[20] = block == 2 ? -0.5f : 0.1f;
    zqlcar::publishBlock(region.get(), 2, left.data(), right.data(), 256, true, true,
                         256.0 * block);
  }
  // Bus 1 gets a single block with both flags off: the case of no time information and of no
  // measurable block rate.
  zqlcar::publishBlock(region.get(), 0, left.data(), left.data(), 100, false, false, 0.0);

  const ToolRun json = linkmon({"--region", path, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const JsonValue document = parsed(json.out);
  const JsonValue& bus3 = document.find("buses")->items.at(2);
  EXPECT_EQ(bus3.find("state")->text, "active");
  EXPECT_EQ(number(bus3, "writeCount"), 3);
  EXPECT_EQ(number(bus3, "lost"), 0);
  EXPECT_GT(number(bus3, "blockRateHz"), 0.0);
  const JsonValue* newest = bus3.find("newest");
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(number(*newest, "frames"), 256);
  EXPECT_EQ(number(*newest, "peak"), 0.5);
  // 20 * log10(0.5) is -6.0206.
  EXPECT_NEAR(number(*newest, "peakDbfs"), -6.0206, 1e-4);
  EXPECT_GE(number(*newest, "ageMs"), 0.0);
  // The bound holds only if the snapshot is taken within half a second of the last publish.
  EXPECT_LT(number(*newest, "ageMs"), 500.0);
  EXPECT_TRUE(newest->find("playing")->boolean);
  EXPECT_TRUE(newest->find("hasTimeInfo")->boolean);
  // The third block was published at 256 * 2 = 512.
  EXPECT_EQ(number(*newest, "samplePosition"), 512);
  const JsonValue& bus1 = document.find("buses")->items.at(0);
  EXPECT_EQ(bus1.find("newest")->find("hasTimeInfo")->boolean, false);
  EXPECT_EQ(bus1.find("blockRateHz")->type, JsonValue::Type::Null) << "one block has no rate";

  const ToolRun once = linkmon({"--region", path, "--once"});
  ASSERT_EQ(once.status, 0) << once.err;
  const auto row = rowOf(once.out, "Bus 3");
  ASSERT_EQ(row.size(), 10u) << once.out;
  EXPECT_EQ(row[1], "active");
  EXPECT_EQ(row[2], "3");
  EXPECT_EQ(row[3], "256");
  // The bar spans 60 dB in 16 cells, so -6.02 dB fills 53.98 / 60 * 16 = 14.4, drawn as 14.
  EXPECT_EQ(row[6], "|##############..|");
  EXPECT_EQ(row[7], "-6.0");
  EXPECT_EQ(row[8], "playing @ 512");
  EXPECT_EQ(rowOf(once.out, "Bus 1")[8], "no time info");
}

TEST(SnapshotProblems, UnusableRegionFilesFailWithAMessage) {
  TempDir dir;
  // Writes a file of the given size that is zero except for its first two words, so each case is
  // wrong in one chosen respect. It returns the path, which lets the table below create its files
  // while it is being built.
  auto write = [&](const std::string& name, std::uint32_t magic, std::uint32_t version,
                   std::size_t size) {
    std::vector<std::uint32_t> words(size / 4, 0);
    words[0] = magic;
    words[1] = version;
    std::ofstream file(dir.file(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(words.data()),
               static_cast<std::streamsize>(words.size() * 4));
    return dir.file(name);
  };
  struct Case {
    std::string path;
    int status;
    const char* jsonStatus;
    std::string message;
  };
  // Status 1 means that there is no file yet, 3 that something is there but cannot be used. The
  // empty name gives the directory itself.
  const Case cases[] = {
      {dir.file("absent"), 1, "missing", "no region file at " + dir.file("absent")},
      {write("foreign", 0x12345678, 2, zqlcar::kLinkRegionBytes), 3, "foreign-layout",
       "another layout (magic 0x12345678 version 2"},
      {write("version1", zqlcar::kLinkMagic, 1, zqlcar::kLinkRegionBytes), 3, "foreign-layout",
       "magic 0x54435232 version 1"},
      {write("short", zqlcar::kLinkMagic, 2, 4096), 3, "too-small", "shorter than a region"},
      {dir.file(""), 3, "unusable", "not a regular file"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"--once", "--json"}) {
      const ToolRun run = linkmon({"--region", c.path, mode});
      EXPECT_EQ(run.status, c.status) << c.path << ' ' << mode;
      // The message goes to the error stream in both modes. --once then prints nothing else, while
      // --json still prints a document with the status and the same message, so that its reader
      // always gets valid JSON.
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.path << ' ' << mode << '\n'
                                                            << run.err;
      if (std::string(mode) == "--once") {
        EXPECT_EQ(run.out, "") << c.path;
      } else {
        const JsonValue document = parsed(run.out);
        EXPECT_EQ(document.find("status")->text, c.jsonStatus) << c.path;
        EXPECT_NE(document.find("message")->text.find(c.message), std::string::npos) << c.path;
      }
    }
  }
}

TEST(PeakBar, SpansSixtyDecibels) {
  // With ten cells each stands for 6 dB. 0.01 is -40 dB and fills 20 / 6 = 3.3, drawn as 3; 0.5
  // fills 8.997 and shows nine, so the count is rounded, not cut. Silence and -60 dB give an empty
  // bar, and peaks above full scale a full one.
  const std::pair<float, std::string> cases[] = {
      {0.0f, "|..........|"}, {0.001f, "|..........|"}, {0.01f, "|###.......|"},
      {0.5f, "|#########.|"}, {1.0f, "|##########|"},   {4.0f, "|##########|"},
  };
  for (const auto& [peak, bar] : cases) EXPECT_EQ(peakBar(peak, 10), bar) << peak;
}

}  // namespace
}  // namespace zqlmon
