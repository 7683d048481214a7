// The C interface (libtambril-link.so.2) over region files written by the
// real writer.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/LinkWriter.h"
#include "link/tambril_link.h"
#include "tests/link/TambrilLinkCalls.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/TempDir.h"

namespace {

using zqlcar::LinkRegion;

// The default block length; at one block every 10 ms it makes 48000 frames a second.
constexpr std::int32_t kFrames = 480;

// The age test stamps slots from this clock, so its bounds hold only while the library measures
// age on the same monotonic clock.
std::uint64_t nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec;
}

// Lets a unique_ptr give the handle back through the library's own free call, also when an
// assertion leaves a test early.
struct ReaderDeleter {
  void operator()(tambril_link_reader* reader) const { tambril_link_reader_free(reader); }
};
using Reader = std::unique_ptr<tambril_link_reader, ReaderDeleter>;

// A region file mapped writable by the writer, and a C reader.
class TambrilLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    const char* paths[] = {path.c_str()};
    // Mapping creates the file, so it has to come before the reader opens the same path.
    region = zqlcar::detail::mapLinkRegion(paths, 1);
    ASSERT_NE(region, nullptr);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(tambril_link_open(reader.get(), path.c_str()), TAMBRIL_LINK_OPENED);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when region may still be null.
    if (region != nullptr) munmap(region, zqlcar::kLinkRegionBytes);
  }

  // Block w carries w in every sample and in samplePosition.
  void publishNumbered(int bus, int count, std::int32_t frames = kFrames) {
    for (int i = 0; i < count; ++i) {
      // The number is the bus's write count before this publish, so numbering goes on across
      // calls: after publishNumbered(1, 3) the bus holds blocks 0, 1 and 2, and the next call
      // starts at 3.
      const std::uint32_t w = region->buses[bus].writeCount;
      const std::vector<float> samples(frames, static_cast<float>(w));
      // The first flag comes back as has_time_info and the second as playing, so even blocks read
      // as playing and odd ones as stopped.
      zqlcar::publishBlock(region, bus, samples.data(), samples.data(), frames, true, w % 2 == 0,
                           w);
    }
  }

  zqltest::TempDir dir;
  // Members are initialised in the order they are declared, so dir has to stay above path.
  const std::string path = dir.file("region");
  LinkRegion* region = nullptr;
  Reader reader{tambril_link_reader_new()};
  std::unique_ptr<tambril_link_block> block = std::make_unique<tambril_link_block>();
};

// Compares the C struct with the C++ slot field by field; a member moved or padded differently on
// one side shows up as a differing offset.
TEST(TambrilLinkLayout, AC99CompilerSeesTheRegionsSlot) {
  const zql_c_block_layout layout = zql_c_block_layout_of();
  EXPECT_EQ(layout.size, sizeof(zqlcar::LinkSlot));
  EXPECT_EQ(layout.frame_count, offsetof(zqlcar::LinkSlot, frameCount));
  EXPECT_EQ(layout.sample_position, offsetof(zqlcar::LinkSlot, samplePosition));
  EXPECT_EQ(layout.timestamp_ns, offsetof(zqlcar::LinkSlot, timestampNs));
  EXPECT_EQ(layout.peak, offsetof(zqlcar::LinkSlot, peak));
  EXPECT_EQ(layout.left, offsetof(zqlcar::LinkSlot, left));
  EXPECT_EQ(layout.right, offsetof(zqlcar::LinkSlot, right));
  EXPECT_EQ(layout.reserved1, offsetof(zqlcar::LinkSlot, reserved1));
}

TEST(TambrilLinkOpen, ReportsWhyAFileCannotBeRead) {
  zqltest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  using zqltest::headerBytes;
  // Magic and version are right here, so the length of 100 bytes alone must cause the refusal.
  zqltest::writeFile(dir.file("short"), headerBytes(100, TAMBRIL_LINK_MAGIC, TAMBRIL_LINK_VERSION));
  zqltest::writeFile(dir.file("unclaimed"), headerBytes(TAMBRIL_LINK_REGION_BYTES, 0, 0));
  // Full size and the current version, so only the magic can be at fault; the next file changes
  // only the version.
  zqltest::writeFile(dir.file("foreign"),
                     headerBytes(TAMBRIL_LINK_REGION_BYTES, 0x12345678, TAMBRIL_LINK_VERSION));
  zqltest::writeFile(dir.file("version 1"),
                     headerBytes(TAMBRIL_LINK_REGION_BYTES, TAMBRIL_LINK_MAGIC, 1));
  zqltest::writeFile(dir.file("region"), headerBytes(TAMBRIL_LINK_REGION_BYTES, TAMBRIL_LINK_MAGIC,
                                                     TAMBRIL_LINK_VERSION));
  // The link points at a valid region, so the failure expected below is about the link itself and
  // not its target.
  ASSERT_EQ(symlink(dir.file("region").c_str(), dir.file("symlink").c_str()), 0);
  // A blocking read-only open of a fifo waits for a writer. None ever comes here, so an open that
  // waits would hang the test.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("directory")));
  struct Case {
    const char* name;
    tambril_link_open_result result;
    const char* resultName;
  } cases[] = {
      {"region", TAMBRIL_LINK_OPENED, "opened"},
      {"missing", TAMBRIL_LINK_MISSING, "missing"},
      {"short", TAMBRIL_LINK_TOO_SMALL, "too-small"},
      {"unclaimed", TAMBRIL_LINK_FOREIGN_LAYOUT, "foreign-layout"},
      {"foreign", TAMBRIL_LINK_FOREIGN_LAYOUT, "foreign-layout"},
      {"version 1", TAMBRIL_LINK_FOREIGN_LAYOUT, "foreign-layout"},
      {"symlink", TAMBRIL_LINK_FAILED, "failed"},
      {"fifo", TAMBRIL_LINK_FAILED, "failed"},
      {"directory", TAMBRIL_LINK_FAILED, "failed"},
  };
  Reader reader{tambril_link_reader_new()};
  ASSERT_NE(reader, nullptr);
  auto block = std::make_unique<tambril_link_block>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each open replaces the region open before, whatever it was.
    ASSERT_EQ(tambril_link_open(reader.get(), dir.file("region").c_str()), TAMBRIL_LINK_OPENED);
    EXPECT_EQ(tambril_link_open(reader.get(), dir.file(c.name).c_str()), c.result);
    EXPECT_STREQ(tambril_link_open_result_name(c.result), c.resultName);
    // A failed open must leave nothing open, not the good region opened just before it.
    EXPECT_EQ(tambril_link_is_open(reader.get()), c.result == TAMBRIL_LINK_OPENED ? 1 : 0);
    // Empty in every case: the valid file has a header but no written block, and after the other
    // opens there is no region to read.
    EXPECT_EQ(tambril_link_read_newest(reader.get(), 0, block.get()), TAMBRIL_LINK_EMPTY);
    // From C, through a handle of its own: minus ten times the result.
    EXPECT_EQ(zql_c_newest_frames(dir.file(c.name).c_str(), 0),
              c.result == TAMBRIL_LINK_OPENED ? -TAMBRIL_LINK_EMPTY : -10 * c.result);
  }
  tambril_link_close(reader.get());
  EXPECT_EQ(tambril_link_is_open(reader.get()), 0);
  EXPECT_EQ(tambril_link_open(reader.get(), nullptr), TAMBRIL_LINK_MISSING);
}

// Opens give Failed, reads Empty, counts 0 and ages -1 for a null handle, while close and free
// simply return.
TEST(TambrilLinkOpen, NullHandlesReadAsNothing) {
  tambril_link_block block;
  EXPECT_EQ(tambril_link_open(nullptr, "/dev/null"), TAMBRIL_LINK_FAILED);
  EXPECT_EQ(tambril_link_open_default(nullptr), TAMBRIL_LINK_FAILED);
  EXPECT_EQ(tambril_link_is_open(nullptr), 0);
  EXPECT_EQ(tambril_link_write_count(nullptr, 0), 0u);
  EXPECT_EQ(tambril_link_read_newest(nullptr, 0, &block), TAMBRIL_LINK_EMPTY);
  EXPECT_EQ(tambril_link_read_slot(nullptr, 0, 0, &block), TAMBRIL_LINK_EMPTY);
  EXPECT_EQ(tambril_link_lost_blocks(nullptr, 0), 0u);
  EXPECT_EQ(tambril_link_get_timing(nullptr, 0).age_ns, -1);
  EXPECT_EQ(tambril_link_block_age_ns(nullptr), -1);
  tambril_link_close(nullptr);
  tambril_link_reader_free(nullptr);
}

// The send's own file, in this program's private /dev/shm.
TEST(TambrilLinkOpen, OpensTheFileTheSendUses) {
  // The test writes to and then unlinks a fixed path, so it runs only where that path can't belong
  // to another program.
  if (!zqltest::enterPrivateRegion().ownShm) GTEST_SKIP() << "no /dev/shm of this program's own";
  Reader reader{tambril_link_reader_new()};
  const char* paths[] = {TAMBRIL_LINK_PRIMARY_PATH};
  LinkRegion* region = zqlcar::detail::mapLinkRegion(paths, 1);
  ASSERT_NE(region, nullptr);
  const float samples[3] = {0.5f, -0.25f, 0.125f};
  zqlcar::publishBlock(region, 2, samples, samples, 3, false, false, 0.0);
  ASSERT_EQ(tambril_link_open_default(reader.get()), TAMBRIL_LINK_OPENED);
  // The single write on bus 2 shows that the default open reached the file mapped above.
  EXPECT_EQ(tambril_link_write_count(reader.get(), 2), 1u);
  munmap(region, zqlcar::kLinkRegionBytes);
  unlink(TAMBRIL_LINK_PRIMARY_PATH);
}

TEST_F(TambrilLinkTest, CopiesTheNewestBlockAndAnySlot) {
  EXPECT_EQ(tambril_link_write_count(reader.get(), 1), 0u);
  EXPECT_EQ(tambril_link_read_newest(reader.get(), 1, block.get()), TAMBRIL_LINK_EMPTY);
  publishNumbered(1, 3);
  EXPECT_EQ(tambril_link_write_count(reader.get(), 1), 3u);

  ASSERT_EQ(tambril_link_read_newest(reader.get(), 1, block.get()), TAMBRIL_LINK_COPIED);
  // Write w leaves sequence 2 * w + 2, so the third write, w = 2, gives 6, and block 1 in slot 1
  // below gives 4.
  EXPECT_EQ(block->sequence, 6u);
  EXPECT_EQ(block->frame_count, kFrames);
  EXPECT_EQ(block->sample_position, 2.0);
  EXPECT_EQ(block->playing, 1u);
  EXPECT_EQ(block->has_time_info, 1u);
  EXPECT_EQ(block->peak, 2.0f);
  EXPECT_EQ(block->left[kFrames - 1], 2.0f);
  EXPECT_EQ(block->right[0], 2.0f);
  EXPECT_GE(tambril_link_block_age_ns(block.get()), 0);

  ASSERT_EQ(tambril_link_read_slot(reader.get(), 1, 1, block.get()), TAMBRIL_LINK_COPIED);
  EXPECT_EQ(block->sequence, 4u);
  EXPECT_EQ(block->playing, 0u);
  EXPECT_EQ(block->left[0], 1.0f);
  // Three writes filled slots 0 to 2, so slot 3 is still unwritten, which reads as Empty and not
  // as Busy.
  EXPECT_EQ(tambril_link_read_slot(reader.get(), 1, 3, block.get()), TAMBRIL_LINK_EMPTY);

  struct OutOfRange {
    // Buses run from 0 to 3 and slots from 0 to 7. The last two cases pair a good bus with a bad
    // slot, so the calls that take only a bus still succeed for them.
    int bus, slot;
  } outside[] = {{-1, 0}, {4, 0}, {1, -1}, {1, 8}};
  for (const OutOfRange& o : outside) {
    SCOPED_TRACE(testing::Message() << "bus " << o.bus << " slot " << o.slot);
    EXPECT_EQ(tambril_link_read_slot(reader.get(), o.bus, o.slot, block.get()), TAMBRIL_LINK_EMPTY);
    EXPECT_EQ(tambril_link_read_newest(reader.get(), o.bus, block.get()),
              o.bus == 1 ? TAMBRIL_LINK_COPIED : TAMBRIL_LINK_EMPTY);
    EXPECT_EQ(tambril_link_write_count(reader.get(), o.bus), o.bus == 1 ? 3u : 0u);
  }
  EXPECT_EQ(zql_c_newest_frames(path.c_str(), 1), kFrames);
}

TEST_F(TambrilLinkTest, RefusesABlockBeingWritten) {
  publishNumbered(0, 1);
  // The finished write left sequence 2. An odd value marks the slot as being written, and as
  // nobody completes that write, both reads must give up instead of waiting.
  region->buses[0].slots[0].sequence = 3;  // write 1 in progress
  EXPECT_EQ(tambril_link_read_newest(reader.get(), 0, block.get()), TAMBRIL_LINK_BUSY);
  EXPECT_EQ(tambril_link_read_slot(reader.get(), 0, 0, block.get()), TAMBRIL_LINK_BUSY);
}

// The counting itself is the C++ reader's (tests/link/LinkReaderTest.cpp);
// here, that the handle keeps it per bus and forgets it with the region.
TEST_F(TambrilLinkTest, CountsBlocksSkippedBetweenReads) {
  publishNumbered(0, 3);
  publishNumbered(2, 1);
  ASSERT_EQ(tambril_link_read_newest(reader.get(), 0, block.get()), TAMBRIL_LINK_COPIED);
  ASSERT_EQ(tambril_link_read_newest(reader.get(), 2, block.get()), TAMBRIL_LINK_COPIED);
  // Bus 0 was last read at block 2 and now ends at block 8, so blocks 3 to 7 are lost: 5. Bus 2
  // goes from block 0 to 1 and loses none.
  publishNumbered(0, 6);
  publishNumbered(2, 1);
  ASSERT_EQ(tambril_link_read_newest(reader.get(), 0, block.get()), TAMBRIL_LINK_COPIED);
  ASSERT_EQ(tambril_link_read_newest(reader.get(), 2, block.get()), TAMBRIL_LINK_COPIED);
  EXPECT_EQ(tambril_link_lost_blocks(reader.get(), 0), 5u);
  EXPECT_EQ(tambril_link_lost_blocks(reader.get(), 2), 0u);
  // Opening again starts the loss count afresh, even for the same path.
  ASSERT_EQ(tambril_link_open(reader.get(), path.c_str()), TAMBRIL_LINK_OPENED);
  EXPECT_EQ(tambril_link_lost_blocks(reader.get(), 0), 0u);
}

// Blocks of 480 frames every 10 ms, the newest stamped two seconds ago.
TEST_F(TambrilLinkTest, MeasuresRateAndAge) {
  constexpr std::uint64_t kPeriodNs = 10000000;
  constexpr std::int64_t kAgeNs = 2000000000;
  tambril_link_timing timing = tambril_link_get_timing(reader.get(), 0);
  EXPECT_EQ(timing.blocks, 0);
  EXPECT_EQ(timing.age_ns, -1);

  // Twelve writes wrap the ring of eight, leaving blocks 4 to 11, with the newest in slot 11 % 8 =
  // 3.
  publishNumbered(0, 12);
  const std::uint64_t newest = nowNs() - kAgeNs;
  for (int back = 0; back < TAMBRIL_LINK_SLOT_COUNT; ++back) {
    // Replaces the writer's own stamps, stepping back from slot 3 through 0 and 7 to slot 4, so
    // each older block is stamped 10 ms earlier.
    region->buses[0].slots[(11 - back) % TAMBRIL_LINK_SLOT_COUNT].timestampNs =
        newest - back * kPeriodNs;
  }
  timing = tambril_link_get_timing(reader.get(), 0);
  EXPECT_EQ(timing.blocks, 8);
  // Eight blocks span seven gaps, so 7 / 0.07 s = 100 blocks a second, and 480 frames in each give
  // 48000 frames a second.
  EXPECT_NEAR(timing.block_rate_hz, 100.0, 1e-6);
  EXPECT_NEAR(timing.frame_rate_hz, 48000.0, 1e-6);
  EXPECT_GE(timing.age_ns, kAgeNs);
  // Leaves a second of slack for a slow machine between taking the stamp and measuring the age.
  EXPECT_LT(timing.age_ns, kAgeNs + 1000000000);
  ASSERT_EQ(tambril_link_read_newest(reader.get(), 0, block.get()), TAMBRIL_LINK_COPIED);
  // Measured after timing.age_ns from the same newest stamp, so it can't be smaller.
  EXPECT_GE(tambril_link_block_age_ns(block.get()), timing.age_ns);
  // A zero stamp means no time is known, so the age is -1 and not the time since the clock's
  // start.
  block->timestamp_ns = 0;
  EXPECT_EQ(tambril_link_block_age_ns(block.get()), -1);
}

// Reads race a writer thread that keeps rewriting the ring; every copy
// reported consistent must hold one block throughout.
TEST_F(TambrilLinkTest, CopiesStayConsistentWhileTheWriterRuns) {
  constexpr int kReads = 20000;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      // Full-length blocks make each write as long as possible, which gives reads more chance to
      // overlap one. Publishing one at a time lets the loop see stop between blocks.
      publishNumbered(3, 1, TAMBRIL_LINK_MAX_FRAMES);
    }
  });
  while (tambril_link_write_count(reader.get(), 3) == 0) std::this_thread::yield();
  int copied = 0;
  std::string torn;
  for (int round = 0; round < kReads && torn.empty(); ++round) {
    // Even rounds take the newest block; odd rounds visit slots 1, 3, 5 and 7, which may hold
    // older blocks or be under rewrite.
    const tambril_link_read_result result =
        round % 2 == 0
            ? tambril_link_read_newest(reader.get(), 3, block.get())
            : tambril_link_read_slot(reader.get(), 3, round % TAMBRIL_LINK_SLOT_COUNT, block.get());
    // Busy and Empty are allowed answers during the race; the check on copied at the end makes
    // sure that not every read ended this way.
    if (result != TAMBRIL_LINK_COPIED) continue;
    ++copied;
    const float w = static_cast<float>(block->sample_position);
    // The position names the block, and the sequence, peak and samples must agree with it:
    // position 5 needs sequence 12 and 5 in every sample.
    bool consistent = block->sequence == 2 * static_cast<std::uint32_t>(w) + 2 && block->peak == w;
    for (int i = 0; i < TAMBRIL_LINK_MAX_FRAMES; ++i) {
      consistent = consistent && block->left[i] == w && block->right[i] == w;
    }
    // Keeps the failure as text and ends the loop instead of asserting here, because leaving the
    // test with the writer thread still joinable would terminate the program.
    if (!consistent) torn = "block " + std::to_string(w) + " in read " + std::to_string(round);
  }
  stop.store(true);
  writer.join();
  EXPECT_EQ(torn, "") << "torn copy";
  EXPECT_GT(copied, 0);
}

}  // namespace
