/*
 * Checks the reading side of the shared ring of audio blocks: copying the newest block or a given
 * slot, refusing slots that are half written or overwritten, counting lost blocks, and measuring
 * rate and age. The first fixture publishes into a region on the heap with the real writer, then
 * patches sequences or time stamps by hand to reach states that one thread alone would not leave
 * behind. One test races a writer thread instead. The second fixture opens real files through
 * LinkReader::open. Throughout, block w sits in slot w % kLinkSlotCount with sequence 2w + 2.
 */
#include "link/LinkReader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "link/LinkWriter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace zqlcar {
namespace {

constexpr std::int32_t kFrames = 480;

// Uses the monotonic clock because the timing test back-dates stamps from it, and the reader's
// ages only fit if both count from the same origin.
std::uint64_t nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec;
}

// A region in memory and a reader over it; block w carries w in every
// sample and in samplePosition.
class LinkReaderTest : public testing::Test {
 protected:
  // Takes the number from writeCount before each publish, so numbering continues across calls:
  // after three blocks, the next call starts at 3. The peak equals w as well, which the race test
  // relies on.
  void publishNumbered(int bus, int count, std::int32_t frames = kFrames) {
    for (int i = 0; i < count; ++i) {
      const std::uint32_t w = region->buses[bus].writeCount;
      const std::vector<float> samples(frames, static_cast<float>(w));
      publishBlock(region.get(), bus, samples.data(), samples.data(), frames, true, true, w);
    }
  }

  // Must be declared before reader, whose initializer takes its address; members are initialized
  // in declaration order.
  std::unique_ptr<LinkRegion> region = std::make_unique<LinkRegion>();
  LinkReader reader{region.get()};
  LinkSlot copy{};
};

TEST_F(LinkReaderTest, CopiesCompleteBlocks) {
  EXPECT_EQ(reader.readNewest(0, copy), LinkReadResult::Empty);
  publishNumbered(0, 3);

  ASSERT_EQ(reader.readNewest(0, copy), LinkReadResult::Copied);
  // The third block has w = 2, so its sequence is 2 * 2 + 2 = 6.
  EXPECT_EQ(copy.sequence, 6u);
  EXPECT_EQ(copy.frameCount, kFrames);
  EXPECT_EQ(copy.samplePosition, 2.0);
  EXPECT_EQ(copy.left[kFrames - 1], 2.0f);
  EXPECT_EQ(copy.right[0], 2.0f);

  ASSERT_EQ(reader.readSlot(0, 0, copy), LinkReadResult::Copied);
  EXPECT_EQ(copy.sequence, 2u);
  EXPECT_EQ(copy.left[0], 0.0f);
  // Three blocks fill slots 0 to 2, so slot 3 is valid but still unwritten.
  EXPECT_EQ(reader.readSlot(0, 3, copy), LinkReadResult::Empty);
  // Bus 1 exists but has no blocks, while -1 and 4 are out of range. The reader reports all of
  // them as Empty, whereas the writer moves such an index to the nearest bus.
  for (int bus : {-1, 1, 4}) EXPECT_EQ(reader.readNewest(bus, copy), LinkReadResult::Empty) << bus;
  EXPECT_EQ(reader.readSlot(0, 8, copy), LinkReadResult::Empty);
}

// A slot whose sequence is odd is being written; one whose sequence is not
// the one writeCount promises has been rewritten since.
TEST_F(LinkReaderTest, RefusesSlotsThatAreNotComplete) {
  // Each case overwrites the sequence of the only block, whose proper value is 2. The value 18 is
  // 2 * 8 + 2, the ninth block, back in slot 0. readNewest expects 2 from a writeCount of 1 and
  // reports Busy, while readSlot accepts any complete block.
  struct Case {
    const char* name;
    std::uint32_t sequence;
    LinkReadResult newest;
    LinkReadResult slot;
  } cases[] = {
      {"write in progress", 3, LinkReadResult::Busy, LinkReadResult::Busy},
      {"rewritten in a later round", 18, LinkReadResult::Busy, LinkReadResult::Copied},
      {"complete", 2, LinkReadResult::Copied, LinkReadResult::Copied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    region = std::make_unique<LinkRegion>();
    // The reader keeps a pointer to the region, so it has to be rebuilt whenever the region is
    // replaced.
    reader = LinkReader(region.get());
    publishNumbered(0, 1);
    region->buses[0].slots[0].sequence = c.sequence;
    EXPECT_EQ(reader.readNewest(0, copy), c.newest);
    EXPECT_EQ(reader.readSlot(0, 0, copy), c.slot);
  }
}

TEST_F(LinkReaderTest, DetectsASlotRewrittenDuringTheCopy) {
  publishNumbered(0, 1);
  const LinkSlot& slot = region->buses[0].slots[0];
  const std::uint32_t sequence = beginSlotRead(slot);
  EXPECT_EQ(sequence, 2u);
  EXPECT_TRUE(endSlotRead(slot, sequence));
  // Eight more blocks go once round the ring, and the last of them puts sequence 18 into slot 0,
  // which no longer matches the 2 read at the start.
  publishNumbered(0, 8);
  EXPECT_FALSE(endSlotRead(slot, sequence));
  EXPECT_FALSE(endSlotRead(slot, 0));
  // Here the slot's sequence equals the one passed in, so the refusal comes from its being odd.
  region->buses[0].slots[1].sequence = 5;
  EXPECT_FALSE(endSlotRead(region->buses[0].slots[1], 5));
}

// Reads race a writer that keeps rewriting the ring; every copy reported
// consistent must hold one block throughout.
TEST_F(LinkReaderTest, CopiesStayConsistentWhileTheWriterRuns) {
  constexpr int kReads = 20000;
  std::atomic<bool> stop{false};
  // Publishes blocks of the full slot length, which makes each copy long and an overlap with the
  // writer more likely.
  std::thread writer([&] {
    while (!stop.load(std::memory_order_relaxed)) publishNumbered(1, 1, kLinkMaxFrames);
  });
  while (reader.writeCount(1) == 0) std::this_thread::yield();
  for (int round = 0; round < kReads; ++round) {
    // Even rounds read the newest block; odd rounds read by slot, and since the slot count is even
    // they visit the odd slots only.
    const LinkReadResult result = round % 2 == 0 ? reader.readNewest(1, copy)
                                                 : reader.readSlot(1, round % kLinkSlotCount, copy);
    // Busy is a legitimate answer during the race, so only copies reported as complete are judged.
    if (result != LinkReadResult::Copied) continue;
    const float w = static_cast<float>(copy.samplePosition);
    // Everything in the copy must agree on one w: for w = 5 the sequence is 12, and the peak and
    // each sample are 5.
    bool consistent = copy.sequence == 2 * static_cast<std::uint32_t>(w) + 2 && copy.peak == w;
    for (int i = 0; i < kLinkMaxFrames; ++i) {
      consistent = consistent && copy.left[i] == w && copy.right[i] == w;
    }
    // The writer has to be joined before FAIL, which returns from the test; destroying a thread
    // that is still joinable would end the process.
    if (!consistent) {
      stop.store(true);
      writer.join();
      FAIL() << "torn copy of block " << w << " in read " << round;
    }
  }
  stop.store(true);
  writer.join();
}

// The count is cumulative and starts at the first read, so the three initial blocks lose none.
// Five new blocks before a read lose 4, reading again without new ones adds nothing, and 20 more
// add 19, giving 23. Each bus has its own count.
TEST_F(LinkReaderTest, CountsBlocksSkippedBetweenReads) {
  struct Step {
    int published;
    std::uint64_t lost;
  } steps[] = {{3, 0}, {1, 0}, {5, 4}, {0, 4}, {20, 23}};
  for (const Step& step : steps) {
    publishNumbered(0, step.published);
    ASSERT_EQ(reader.readNewest(0, copy), LinkReadResult::Copied);
    EXPECT_EQ(reader.lostBlocks(0), step.lost) << "after " << step.published << " more";
  }
  EXPECT_EQ(reader.lostBlocks(1), 0u);
}

// Blocks of 480 frames every 10 ms (the first only 64 frames), the newest
// stamped two seconds ago.
TEST_F(LinkReaderTest, MeasuresRateAndAge) {
  constexpr std::uint64_t kPeriodNs = 10000000;
  constexpr std::int64_t kAgeNs = 2000000000;
  // The run of blocks ends at the first one whose stamp is 0, counted back from the newest, and at
  // the ring's eight slots. Rates need two blocks. For three blocks, 960 frames over 20 ms give
  // 48000 per second; the oldest block's 64 frames lie before the measured span and must not
  // count.
  struct Case {
    const char* name;
    int published;
    int zeroStampBack;  // blocks back from the newest whose stamp reads 0, or -1
    int blocks;
    double blockRateHz;
    double frameRateHz;
  } cases[] = {
      {"nothing published", 0, -1, 0, 0.0, 0.0},
      {"one block", 1, -1, 1, 0.0, 0.0},
      {"three blocks", 3, -1, 3, 100.0, 48000.0},
      {"ring wrapped", 12, -1, 8, 100.0, 48000.0},
      {"a block without stamp", 6, 2, 2, 100.0, 48000.0},
      {"newest without stamp", 6, 0, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    region = std::make_unique<LinkRegion>();
    reader = LinkReader(region.get());
    for (int i = 0; i < c.published; ++i) publishNumbered(0, 1, i == 0 ? 64 : kFrames);
    const std::uint64_t newest = nowNs() - kAgeNs;
    for (int back = 0; back < c.published && back < kLinkSlotCount; ++back) {
      // Finds the slot of the block that lies back blocks before the newest: with 12 published,
      // the newest is block 11 in slot 3.
      LinkSlot& slot = region->buses[0].slots[(c.published - 1 - back) % kLinkSlotCount];
      slot.timestampNs = back == c.zeroStampBack ? 0 : newest - back * kPeriodNs;
    }

    const LinkTiming timing = reader.timing(0);
    EXPECT_EQ(timing.blocks, c.blocks);
    EXPECT_NEAR(timing.blockRateHz, c.blockRateHz, 1e-6);
    EXPECT_NEAR(timing.frameRateHz, c.frameRateHz, 1e-6);
    if (c.blocks == 0) {
      EXPECT_EQ(timing.ageNs, -1);
      continue;
    }
    // The lower bound is exact because time only moves on from the stamp; the upper one leaves a
    // second for a slow machine.
    EXPECT_GE(timing.ageNs, kAgeNs);
    EXPECT_LT(timing.ageNs, kAgeNs + 1000000000);
    ASSERT_EQ(reader.readNewest(0, copy), LinkReadResult::Copied);
    // This age is taken later from the same stamp, so it cannot be smaller.
    EXPECT_GE(linkBlockAgeNs(copy), timing.ageNs);
  }
}

class LinkReaderFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  zqltest::TempDir dir;
};

TEST_F(LinkReaderFileTest, ReportsWhyAFileCannotBeRead) {
  using zqltest::headerBytes;
  // The header is valid, so the length alone must cause the refusal.
  zqltest::writeFile(dir.file("short"), headerBytes(100, kLinkMagic, kLinkVersion));
  // A reader refuses a file of the right size with a zero header, although the writer would claim
  // it.
  zqltest::writeFile(dir.file("unclaimed"), headerBytes(kLinkRegionBytes, 0, 0));
  zqltest::writeFile(dir.file("foreign"), headerBytes(kLinkRegionBytes, 0x12345678, 2));
  zqltest::writeFile(dir.file("version 1"), headerBytes(kLinkRegionBytes, kLinkMagic, 1));
  // The target alone would give ForeignLayout, so Failed shows that the link itself is refused.
  ASSERT_EQ(symlink(dir.file("foreign").c_str(), dir.file("symlink").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("directory")));
  struct Case {
    const char* name;
    LinkOpenResult result;
  } cases[] = {
      {"missing", LinkOpenResult::Missing},
      {"short", LinkOpenResult::TooSmall},
      {"unclaimed", LinkOpenResult::ForeignLayout},
      {"foreign", LinkOpenResult::ForeignLayout},
      {"version 1", LinkOpenResult::ForeignLayout},
      {"symlink", LinkOpenResult::Failed},
      {"fifo", LinkOpenResult::Failed},
      {"directory", LinkOpenResult::Failed},
  };
  // One reader serves all cases, so each failed open must also leave it without a region.
  LinkReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader.open(dir.file(c.name).c_str()), c.result);
    EXPECT_EQ(reader.region(), nullptr);
  }
}

TEST_F(LinkReaderFileTest, SeesWhatTheWriterPublishes) {
  const std::string path = dir.file("region");
  const char* paths[] = {path.c_str()};
  LinkRegion* writable = detail::mapLinkRegion(paths, 1);
  ASSERT_NE(writable, nullptr);

  LinkReader reader;
  ASSERT_EQ(reader.open(path.c_str()), LinkOpenResult::Opened);
  ASSERT_NE(reader.region(), nullptr);
  // Two separate mappings of one file: whatever the reader sees has passed through the shared
  // file, not through a common pointer.
  EXPECT_NE(reader.region(), writable);
  const float samples[2] = {0.25f, -0.5f};
  publishBlock(writable, 3, samples, samples, 2, false, false, 0.0);

  LinkSlot copy{};
  ASSERT_EQ(reader.readNewest(3, copy), LinkReadResult::Copied);
  EXPECT_EQ(copy.frameCount, 2);
  EXPECT_EQ(copy.right[1], -0.5f);
  // The peak is a magnitude, so -0.5 outweighs 0.25.
  EXPECT_EQ(copy.peak, 0.5f);
  munmap(writable, kLinkRegionBytes);
}

}  // namespace
}  // namespace zqlcar
