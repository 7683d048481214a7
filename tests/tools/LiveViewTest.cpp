// The live view draws until it is asked to stop, also while there is no
// region yet.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/tools/ToolTestSupport.h"
#include "tools/tambril-linkmon/Monitor.h"

namespace zqlmon {
namespace {

// runLive does not return until a stop is requested, so it runs on a thread of its own while this
// one sleeps and then asks for the stop. status is read only after join, which makes the thread's
// write visible here. The stop request is cleared on both sides of the run, so that none carries
// over into another one.
std::string liveFor(const std::string& region, std::chrono::milliseconds duration) {
  clearStop();
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  std::thread view([&] { status = runLive(parseOptions({"--region", region}).options, out, err); });
  std::this_thread::sleep_for(duration);
  requestStop();
  view.join();
  clearStop();
  EXPECT_EQ(status, 0);
  return out.str();
}

TEST(LiveView, RedrawsTheBusesUntilStopped) {
  zqltools::test::TempDir dir;
  const std::string missing = liveFor(dir.file("region"), std::chrono::milliseconds(150));
  EXPECT_NE(missing.find("Waiting for the region: no region file at " + dir.file("region")),
            std::string::npos)
      << missing;

  const auto region = zqltools::test::makeRegion(dir.file("region"));
  ASSERT_TRUE(region);
  const std::string frames = liveFor(dir.file("region"), std::chrono::milliseconds(350));
  std::size_t drawn = 0;
  // The search resumes one character past the last hit, so every idle row for Bus 4 in the
  // collected output is counted once. Two or more show that the view drew again.
  for (auto pos = frames.find("Bus 4  idle"); pos != std::string::npos;
       pos = frames.find("Bus 4  idle", pos + 1)) {
    ++drawn;
  }
  EXPECT_GE(drawn, 2u) << frames;
}

}  // namespace
}  // namespace zqlmon
