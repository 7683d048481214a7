// --record against a region that a writer thread fills while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/tools/ToolTestSupport.h"
#include "tools/tambril-linkmon/Monitor.h"

namespace zqlmon {
namespace {

using zqltools::test::Audio;
using zqltools::test::TempDir;

constexpr int kBus = 1;  // "Bus 2"
constexpr double kScale = 1.0 / (1 << 24);

// Sample i of block k, exact in a float: left k * 4096 + i, right its negative.
float leftSample(std::int64_t block, std::int64_t i) {
  return static_cast<float>((block * 4096 + i) * kScale);
}

// Publishes numbered blocks on Bus 2 until stopped, one every period.
class Writer {
 public:
  Writer(zqlcar::LinkRegion* region, int frames, std::chrono::microseconds period)
      : thread_([=, this] {
          std::vector<float> left(static_cast<std::size_t>(frames));
          std::vector<float> right(left.size());
          auto next = std::chrono::steady_clock::now();
          for (std::int64_t block = 0; !stop_.load(); ++block) {
            for (int i = 0; i < frames; ++i) {
              left[static_cast<std::size_t>(i)] = leftSample(block, i);
              right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
            }
            zqlcar::publishBlock(region, kBus, left.data(), right.data(), frames, true, true,
                                 static_cast<double>(block * frames));
            next += period;
            std::this_thread::sleep_until(next);
          }
        }) {}
  ~Writer() {
    stop_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

using zqltools::test::ToolRun;

ToolRun record(const std::vector<std::string>& args) {
  clearStop();
  return zqltools::test::captured(
      [&](std::ostream& out, std::ostream& err) { return runLinkmon(args, out, err); });
}

// The recording is a run of whole published blocks, from the first one after
// the recorder started, cut at the requested length.
void expectPublishedCarrier(const Audio& audio, int blockFrames, std::int64_t frames) {
  ASSERT_EQ(audio.channels, 2);
  ASSERT_EQ(audio.frames(), frames);
  const auto first = static_cast<std::int64_t>(std::llround(audio.at(0, 0) / kScale));
  ASSERT_EQ(first % 4096, 0) << "the recording starts inside a block";
  const std::int64_t firstBlock = first / 4096;
  for (std::int64_t f = 0; f < frames; ++f) {
    const float expected = leftSample(firstBlock + f / blockFrames, f % blockFrames);
    if (audio.at(f, 0) != expected || audio.at(f, 1) != -expected) {
      FAIL() << "frame " << f << " holds " << audio.at(f, 0) << ", " << audio.at(f, 1)
             << "; published " << expected;
    }
  }
}

class RecordTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!ZQL_EXPECT_WAV) GTEST_SKIP() << "no libsndfile for this architecture";
    ASSERT_TRUE(region);
  }

  TempDir dir;
  std::string path = dir.file("region");
  std::string wav = dir.file("carrier.wav");
  zqltools::test::MappedRegion region = zqltools::test::makeRegion(path);
};

TEST_F(RecordTest, WritesThePublishedSamplesAtTheGivenRate) {
  // With the rate given, the pace does not matter: slow enough for a
  // recorder under qemu to see every block.
  Writer writer(region.get(), 240, std::chrono::milliseconds(5));
  const ToolRun run =
      record({"--region", path, "--record", "2", wav, "--seconds", "0.1", "--rate", "48000"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("4800 frames at 48000 Hz, given"), std::string::npos) << run.out;
  const Audio audio = zqltools::test::readWav(wav);
  EXPECT_EQ(audio.sampleRate, 48000);
  expectPublishedCarrier(audio, 240, 4800);
}

TEST_F(RecordTest, MeasuresTheRateOfARealTimeCarrier) {
  // 441 frames every 10 ms is a 44100 Hz host.
  Writer writer(region.get(), 441, std::chrono::milliseconds(10));
  const ToolRun run = record({"--region", path, "--record", "Bus 2", wav, "--seconds", "0.4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Audio audio = zqltools::test::readWav(wav);
  EXPECT_EQ(audio.sampleRate, 44100) << run.out;
  expectPublishedCarrier(audio, 441, 17640);
}

TEST(RecordWithoutLibrary, SaysWhatIsMissing) {
  if (ZQL_EXPECT_WAV) GTEST_SKIP() << "libsndfile is there for this architecture";
  TempDir dir;
  const zqltools::test::MappedRegion region = zqltools::test::makeRegion(dir.file("region"));
  const ToolRun run = record(
      {"--region", dir.file("region"), "--record", "1", dir.file("c.wav"), "--seconds", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("libsndfile"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("c.wav")));
}

}  // namespace
}  // namespace zqlmon
