// tambril-host render with the built plug-in: the track output it writes and
// the carrier the plug-in publishes meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "link/LinkReader.h"
#include "tests/support/TestArguments.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/tambril-host/RenderCommand.h"

namespace zqlhostcli {
namespace {

using zqltools::test::Audio;
using zqltools::test::TempDir;

// The path is the last test argument; an empty result lets the tests fail with a message instead
// of reading past an empty list.
std::string pluginPath() {
  const auto& args = zqltest::testArguments();
  return args.empty() ? std::string() : args.back();
}

// A tone per channel, with the right channel at another pitch and level.
Audio tone(int sampleRate, int channels, std::int64_t frames) {
  Audio audio{sampleRate, channels, {}};
  for (std::int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      // Channel 0 advances 0.01 radians a frame at level 0.3, channel 1 0.013 at level 0.2, so
      // swapped or doubled channels would show up in a comparison.
      const double phase = static_cast<double>(f) * (0.01 + 0.003 * c);
      audio.samples.push_back(static_cast<float>((0.3 - 0.1 * c) * std::sin(phase)));
    }
  }
  return audio;
}

using zqltools::test::ToolRun;

class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The path is checked before the skip, so a missing argument fails the test on every
    // architecture.
    ASSERT_FALSE(pluginPath().empty()) << "pass the plug-in library path as an argument";
    if (!ZQL_EXPECT_WAV) GTEST_SKIP() << "no libsndfile for this architecture";
  }

  // Writes the input file, then takes the arguments through the real command-line parser before
  // running the command. If parsing fails, the returned status is still -1, so a caller expecting
  // 0 or 1 fails too. A second call in one test reuses the same two file names.
  ToolRun render(const Audio& input, std::vector<std::string> extra) {
    zqltools::test::writeWav(in, input);
    std::vector<std::string> args = {pluginPath(), in, out};
    args.insert(args.end(), extra.begin(), extra.end());
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(args, options, error)) {
      ADD_FAILURE() << error;
      return {};
    }
    // The streams are called o and e because out is already the path of the output file.
    return zqltools::test::captured(
        [&](std::ostream& o, std::ostream& e) { return runRender(options, o, e); });
  }

  // dir has to be declared before the two paths, since members are initialized in order and both
  // paths are made from it.
  TempDir dir;
  std::string in = dir.file("in.wav");
  std::string out = dir.file("out.wav");
};

TEST_F(RenderTest, ThruWritesTheInputAndSendsTheConditionedCarrier) {
  // Over ten seconds, so that the progress bar shows; the last block is short.
  const std::int64_t frames = 11025 * 11 + 100;
  const int block = 300;
  const Audio input = tone(11025, 2, frames);
  // The reader opens the default region before the render, so the region must already exist from
  // an earlier run of the plug-in. Opening it first gives a write count to compare with
  // afterwards.
  zqlcar::LinkReader reader;
  ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened) << "the plug-in has run";
  // Buses count from zero here, so index 2 is the Bus 3 chosen below.
  const std::uint32_t before = reader.writeCount(2);

  const ToolRun run = render(input, {"--set", "gain=6", "--set", "Brighten=0", "--set", "bus=bus 3",
                                     "--block", std::to_string(block)});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"Send Gain = +6.0 dB\n", "Brighten = 0%\n", "Send Bus = Bus 3\n",
                           "Status: SENDING BUS 3 \xE2\x80\xA2 THRU\n", "100%"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
  }
  const Audio output = zqltools::test::readWav(out);
  EXPECT_EQ(output.sampleRate, 11025);
  EXPECT_EQ(output.channels, 2);
  EXPECT_EQ(output.samples, input.samples) << "Thru passes the track's audio unchanged";

  // Rounds up so that the short last block counts: 121375 frames in blocks of 300 make 404 full
  // blocks and one of 175, so 405 in all.
  const std::int64_t blocks = (frames + block - 1) / block;
  EXPECT_EQ(reader.writeCount(2) - before, blocks);
  zqlcar::LinkSlot newest{};
  ASSERT_EQ(reader.readNewest(2, newest), zqlcar::LinkReadResult::Copied);
  const std::int64_t lastFrames = frames - (blocks - 1) * block;
  EXPECT_EQ(newest.frameCount, lastFrames);
  // The newest block starts after the 404 full ones, at sample 121200.
  EXPECT_EQ(newest.samplePosition, static_cast<double>((blocks - 1) * block));
  EXPECT_EQ(newest.playing, 1u);
  // 6 dB as a factor is 10^(6/20) = 10^0.3, about 1.995. Only the carrier gets it; the track
  // output above equals the input.
  const float gain = std::pow(10.0f, 0.3f);
  for (std::int64_t i = 0; i < lastFrames; ++i) {
    const std::int64_t f = (blocks - 1) * block + i;
    ASSERT_NEAR(newest.left[i], input.at(f, 0) * gain, 1e-6) << "frame " << f;
    ASSERT_NEAR(newest.right[i], input.at(f, 1) * gain, 1e-6) << "frame " << f;
  }
}

TEST_F(RenderTest, MonoInputFeedsBothSidesAndMuteSilencesThem) {
  const Audio input = tone(44100, 1, 5000);
  // With no settings given, the one input channel must reach both output channels bit for bit.
  const ToolRun thru = render(input, {});
  ASSERT_EQ(thru.status, 0) << thru.err;
  const Audio both = zqltools::test::readWav(out);
  ASSERT_EQ(both.channels, 2);
  ASSERT_EQ(both.frames(), 5000);
  for (std::int64_t f = 0; f < 5000; ++f) {
    ASSERT_EQ(both.at(f, 0), input.at(f, 0)) << f;
    ASSERT_EQ(both.at(f, 1), input.at(f, 0)) << f;
  }

  // The program is found by its name in any letter case. This render replaces the output file of
  // the first one, so it is read again below.
  const ToolRun muted = render(input, {"--program", "bus 1 send only (mute)"});
  ASSERT_EQ(muted.status, 0) << muted.err;
  EXPECT_NE(muted.out.find("Program 1: Bus 1 Send Only (Mute)\n"), std::string::npos) << muted.out;
  EXPECT_NE(muted.out.find("SENDING BUS 1 \xE2\x80\xA2 MUTE"), std::string::npos) << muted.out;
  const Audio silent = zqltools::test::readWav(out);
  ASSERT_EQ(silent.frames(), 5000);
  // 5000 frames of two channels are 10000 interleaved samples.
  EXPECT_EQ(silent.samples, std::vector<float>(10000, 0.0f));
}

TEST_F(RenderTest, WritesNothingWhenASettingIsRefused) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--set", "volume=3"}, "--set volume=3: no parameter 'volume'"},
      {{"--program", "Warm"}, "no program 'Warm'"},
  };
  for (const auto& [args, message] : cases) {
    const ToolRun run = render(tone(44100, 2, 64), args);
    EXPECT_EQ(run.status, 1) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The directory is new for this test and no case may create the file, so its absence shows
    // that a setting is refused before any output is written.
    EXPECT_FALSE(std::filesystem::exists(out)) << message;
  }
}

TEST(RenderCommandLine, RejectsBadArguments) {
  // In order: a path too few, a path too many, block sizes below and above the accepted range, a
  // setting without an equals sign, one without a name, an option without its value, and an
  // unknown option.
  const std::vector<std::string> cases[] = {
      {"plugin.so", "in.wav"},
      {"plugin.so", "in.wav", "out.wav", "extra.wav"},
      {"plugin.so", "in.wav", "out.wav", "--block", "0"},
      {"plugin.so", "in.wav", "out.wav", "--block", "9000"},
      {"plugin.so", "in.wav", "out.wav", "--set", "gain"},
      {"plugin.so", "in.wav", "out.wav", "--set", "=3"},
      {"plugin.so", "in.wav", "out.wav", "--program"},
      {"plugin.so", "in.wav", "out.wav", "--loud"},
  };
  for (const auto& args : cases) {
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(parseRenderOptions(args, options, error)) << testing::PrintToString(args);
    // A refusal must also say why, since the caller prints this text.
    EXPECT_NE(error, "");
  }
}

TEST(RenderWithoutLibrary, SaysWhatIsMissing) {
  // This test stays outside the fixture, whose SetUp skips on exactly the architectures where it
  // has to run.
  if (ZQL_EXPECT_WAV) GTEST_SKIP() << "libsndfile is there for this architecture";
  TempDir dir;
  // The options are filled in directly, without the parser. No input file is written, so the run
  // has to fail by naming the library.
  RenderOptions options{pluginPath(), dir.file("in.wav"), dir.file("out.wav"), "", {}, 512};
  const ToolRun run = zqltools::test::captured(
      [&](std::ostream& o, std::ostream& e) { return runRender(options, o, e); });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("libsndfile"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zqlhostcli
