// A writer process publishes numbered blocks with the real writer while this
// process reads the same region file through the reader library; no copy the
// reader accepts may mix two blocks, and every block is either seen or
// counted as lost.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "link/LinkReader.h"
#include "link/LinkWriter.h"
#include "tests/linkproto/BlockPattern.h"
#include "tests/linkproto/ProtocolReader.h"
#include "tests/linkproto/WriterProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestArguments.h"

namespace linkproto {
namespace {

constexpr int kBus = 2;  // "Bus 3"
constexpr std::uint32_t kDefaultBlocks = 1000000;
constexpr int kRoundsBetweenWriterChecks = 256;

// ZQL_LINKPROTO_BLOCKS when set, else --blocks=N, else the default.
std::uint32_t blockCount() {
  std::string text;
  for (const std::string& argument : zqltest::testArguments()) {
    if (argument.rfind("--blocks=", 0) == 0) text = argument.substr(9);
  }
  if (const char* fromEnvironment = std::getenv("ZQL_LINKPROTO_BLOCKS")) text = fromEnvironment;
  return text.empty() ? kDefaultBlocks : static_cast<std::uint32_t>(std::stoul(text));
}

// The region file of one run, in a private folder.
struct RegionFile {
  bool ok() const { return folder.ok(); }
  std::string path() const { return folder.file("link"); }
  zqltest::TempDir folder;
};

void print(std::uint32_t blocks, const Counts& c, std::uint64_t lost) {
  std::printf("link protocol: %" PRIu32 " blocks written; %" PRIu64 " blocks checked (%" PRIu64
              " newest copies of %" PRIu64 " distinct blocks), %" PRIu64 " mixed; %" PRIu64
              " attempts refused, %" PRIu64 " reads busy; lost %" PRIu64 " by writeCount, %" PRIu64
              " by the blocks seen\n",
              blocks, c.checked, c.newestCopies, c.newestBlocks, c.mixed, c.refused, c.busy, lost,
              c.missedBetween);
  std::fflush(stdout);
}

TEST(LinkProtocolTest, ReaderInAnotherProcessNeverAcceptsAMixedBlock) {
  const std::uint32_t blocks = blockCount();
  ASSERT_GT(blocks, 0u);
  ASSERT_LT(blocks, kMaxBlocks);
  RegionFile file;
  ASSERT_TRUE(file.ok());
  const std::string path = file.path();

  // Create and claim the file before either side starts.
  const char* paths[] = {path.c_str()};
  zqlcar::LinkRegion* created = zqlcar::detail::mapLinkRegion(paths, 1);
  ASSERT_NE(created, nullptr);
  munmap(created, zqlcar::kLinkRegionBytes);

  zqlcar::LinkReader reader;
  ASSERT_EQ(reader.open(path.c_str()), zqlcar::LinkOpenResult::Opened);

  std::fflush(nullptr);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) _exit(runWriter(path.c_str(), kBus, blocks));

  ProtocolReader protocol(reader, kBus);
  int writerStatus = 0;
  bool writerDone = false;
  for (std::uint64_t round = 0; !writerDone; ++round) {
    switch (round % 3) {
      case 0:
        protocol.readNewest();
        break;
      case 1:
        protocol.copyWritingSlotOnce();
        break;
      default:
        protocol.readWritingSlot();
        break;
    }
    if (round % kRoundsBetweenWriterChecks == 0) {
      writerDone = waitpid(writer, &writerStatus, WNOHANG) == writer;
    }
  }
  ASSERT_TRUE(WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == kWriterDone)
      << "writer status " << writerStatus;
  ASSERT_EQ(reader.writeCount(kBus), blocks);
  protocol.readNewest();

  const Counts& counts = protocol.counts();
  const std::uint64_t lost = reader.lostBlocks(kBus);
  print(blocks, counts, lost);

  EXPECT_EQ(counts.mixed, 0u);
  EXPECT_EQ(counts.outOfOrder, 0u);
  // The reader must have met writes in progress, or the run proved nothing.
  EXPECT_GT(counts.refused + counts.busy, 0u);
  ASSERT_TRUE(counts.firstNewest && counts.lastNewest);
  EXPECT_EQ(*counts.lastNewest, blocks - 1);
  // Blocks after the first one seen: each one seen or lost, by both counts.
  EXPECT_EQ(lost, counts.missedBetween);
  EXPECT_EQ(counts.newestBlocks + lost, blocks - *counts.firstNewest);
  for (int other = 0; other < zqlcar::kLinkBusCount; ++other) {
    if (other == kBus) continue;
    EXPECT_EQ(reader.writeCount(other), 0u) << "bus " << other;
  }
}

}  // namespace
}  // namespace linkproto
