/*
 * Checks the command-line parser with two tables of argument lists, one that must parse and one
 * that must be refused. Accepted lists are compared field by field, so options a row leaves out
 * have their defaults checked too. Refused lists go through parseOptions and then runLinkmon,
 * which has to turn the parse error into exit code 2 with the usage on the error stream.
 */
#include "tools/tambril-linkmon/Options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/tambril-linkmon/Monitor.h"

namespace zqlmon {
namespace {

using Args = std::vector<std::string>;

TEST(LinkmonOptions, ValidCommandLines) {
  struct Case {
    Args args;
    Mode mode;
    // Counts from 0 while the command line counts from 1: "2" gives 1 and "Bus 4" gives 3. It is
    // also 0 in rows that record nothing.
    int bus;
    double seconds;
    int rate;  // 0: measured
  };
  // Besides single options, the rows fix precedence and order: --json wins over --once, --help and
  // --version win over the mode flag before them, and --seconds may stand before or after
  // --record.
  const Case cases[] = {
      {{}, Mode::Live, 0, 0.0, 0},
      {{"--once"}, Mode::Once, 0, 0.0, 0},
      {{"--json"}, Mode::Json, 0, 0.0, 0},
      {{"--once", "--json"}, Mode::Json, 0, 0.0, 0},
      {{"--region", "/tmp/r", "--once"}, Mode::Once, 0, 0.0, 0},
      {{"--record", "2", "out.wav", "--seconds", "1.5"}, Mode::Record, 1, 1.5, 0},
      {{"--seconds", "3", "--record", "Bus 4", "out.wav"}, Mode::Record, 3, 3.0, 0},
      {{"--record", "bus1", "o.wav", "--seconds", "2", "--rate", "48000"},
       Mode::Record,
       0,
       2.0,
       48000},
      {{"--json", "--help"}, Mode::Help, 0, 0.0, 0},
      {{"--once", "--version"}, Mode::Version, 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parseOptions(c.args);
    const std::string name = testing::PrintToString(c.args);
    // Ends the test at the first row that fails to parse, since comparing its options would tell
    // nothing.
    ASSERT_EQ(parsed.error, "") << name;
    EXPECT_EQ(parsed.options.mode, c.mode) << name;
    EXPECT_EQ(parsed.options.recordBus, c.bus) << name;
    EXPECT_EQ(parsed.options.seconds, c.seconds) << name;
    // An unset rate reads as 0 here, matching the rows that give none.
    EXPECT_EQ(parsed.options.sampleRate.value_or(0), c.rate) << name;
  }
  // The two text options have no column in the table, so they are checked on their own.
  EXPECT_EQ(parseOptions({"--region", "/tmp/r"}).options.region, "/tmp/r");
  EXPECT_EQ(parseOptions({"--record", "1", "x.wav", "--seconds", "1"}).options.recordFile, "x.wav");
}

TEST(LinkmonOptions, BadCommandLinesExitWithUsage) {
  // The rows cover unknown words, missing or empty values, buses outside 1 to 4, recordings
  // without a file or duration, bad durations and rates, and options that do not go together.
  // "nan" deserves its row because NaN compares false with every number, so a test for seconds <=
  // 0 alone would let it through.
  const Args cases[] = {
      {"--bogus"},
      {"extra"},
      {"--region"},
      {"--region", ""},
      {"--record", "5", "out.wav", "--seconds", "1"},
      {"--record", "0", "out.wav", "--seconds", "1"},
      {"--record", "two", "out.wav", "--seconds", "1"},
      {"--record", "2"},
      {"--record", "2", "out.wav"},
      {"--seconds", "2"},
      {"--record", "2", "out.wav", "--seconds", "0"},
      {"--record", "2", "out.wav", "--seconds", "-1"},
      {"--record", "2", "out.wav", "--seconds", "1s"},
      {"--record", "2", "out.wav", "--seconds", "nan"},
      {"--record", "2", "out.wav", "--seconds", "1", "--once"},
      {"--record", "2", "out.wav", "--seconds", "1", "--json"},
      {"--record", "2", "out.wav", "--seconds", "1", "--rate", "10"},
      {"--record", "2", "out.wav", "--seconds", "1", "--rate", "48k"},
      {"--once", "--rate", "48000"},
  };
  for (const Args& args : cases) {
    const std::string name = testing::PrintToString(args);
    EXPECT_NE(parseOptions(args).error, "") << name;
    std::ostringstream out;
    std::ostringstream err;
    // String streams take the place of the tool's two outputs, so the test can tell which one each
    // text went to.
    EXPECT_EQ(runLinkmon(args, out, err), 2) << name;
    EXPECT_NE(err.str().find("usage: tambril-linkmon"), std::string::npos) << name;
    // A refused command line must leave normal output empty, so that a program reading it never
    // takes usage text for data.
    EXPECT_EQ(out.str(), "") << name;
  }
}

}  // namespace
}  // namespace zqlmon
