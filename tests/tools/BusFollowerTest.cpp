/*
 * Drives a BusFollower against a region in ordinary memory, publishing and polling in turn on one
 * thread so that the outcomes are exact. publish() numbers the blocks from 0 and poll() returns
 * the numbers handed over, so a skipped, repeated or reordered block shows as a wrong list. Some
 * tests edit the region directly to reach a half-written slot, a count about to wrap or a wiped
 * region.
 */
#include "tools/tambril-linkmon/BusFollower.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "link/LinkWriter.h"

namespace zqlmon {
namespace {

constexpr int kBus = 1;  // "Bus 2"
constexpr std::int32_t kFrames = 64;

// An in-memory region; block number k carries k in its samplePosition and
// in every sample.
class BusFollowerTest : public testing::Test {
 protected:
  void publish(int count) {
    for (int i = 0; i < count; ++i) {
      const std::vector<float> samples(kFrames, static_cast<float>(next));
      zqlcar::publishBlock(region.get(), kBus, samples.data(), samples.data(), kFrames, true, true,
                           next);
      ++next;
    }
  }

  std::vector<double> poll(BusFollower& follower) {
    std::vector<double> seen;
    follower.poll([&](const zqlcar::LinkSlot& block) { seen.push_back(block.samplePosition); });
    return seen;
  }

  zqlcar::LinkBus& bus() { return region->buses[kBus]; }

  std::unique_ptr<zqlcar::LinkRegion> region = std::make_unique<zqlcar::LinkRegion>();
  // Keeps counting when a test wipes the region, so block numbers stay unique within a test even
  // though the region's own count restarts.
  double next = 0;
};

using Blocks = std::vector<double>;

TEST_F(BusFollowerTest, HandsEveryNewBlockOnceInOrder) {
  publish(2);
  BusFollower follower(*region, kBus, true);
  EXPECT_EQ(poll(follower), Blocks{}) << "blocks from before the start are not handed";
  publish(3);
  std::vector<float> lastSamples;
  follower.poll([&](const zqlcar::LinkSlot& block) {
    lastSamples.assign(block.left, block.left + block.frameCount);
  });
  // Blocks 2, 3 and 4 were new; the callback replaces its copy each time, so the samples of block
  // 4 remain.
  EXPECT_EQ(lastSamples, std::vector<float>(kFrames, 4.0f));
  EXPECT_EQ(poll(follower), Blocks{});
  publish(1);
  EXPECT_EQ(poll(follower), Blocks{5});
  // Blocks 2 to 5; the two from before the start count neither as copied nor as lost.
  EXPECT_EQ(follower.copied(), 4u);
  EXPECT_EQ(follower.lost(), 0u);
}

TEST_F(BusFollowerTest, CountsBlocksOverwrittenBeforeTheyWereCopied) {
  BusFollower follower(*region, kBus, false);
  poll(follower);
  publish(11);  // the ring keeps the last eight
  EXPECT_EQ(poll(follower), (Blocks{3, 4, 5, 6, 7, 8, 9, 10}));
  // Eleven published less eight kept: blocks 0, 1 and 2 are gone.
  EXPECT_EQ(follower.lost(), 3u);

  // Block 11 is complete, but its slot is already being rewritten by block 19.
  publish(2);
  // Blocks 11 and 19 share slot 3, as both leave 3 when divided by 8. The odd value 39 marks the
  // slot as being written, so only block 12 can be copied and the loss grows from 3 to 4.
  bus().slots[11 % zqlcar::kLinkSlotCount].sequence = 2 * 19 + 1;
  EXPECT_EQ(poll(follower), Blocks{12});
  EXPECT_EQ(follower.lost(), 4u);
}

TEST_F(BusFollowerTest, FollowsTheCountAcrossItsWrap) {
  // Two short of the wrap: four blocks take the count through 0xFFFFFFFF, 0 and 1 to 2, so a
  // follower that merely looked for a larger count would miss them.
  bus().writeCount = 0xFFFFFFFEu;
  BusFollower follower(*region, kBus, false);
  poll(follower);
  publish(4);
  EXPECT_EQ(poll(follower), (Blocks{0, 1, 2, 3}));
  EXPECT_EQ(follower.lost(), 0u);
}

TEST_F(BusFollowerTest, StartsOverOnARegionMadeAnew) {
  publish(5);
  BusFollower follower(*region, kBus, false);
  poll(follower);
  std::memset(region.get(), 0, sizeof *region);  // the file was removed and made again
  // The count now reads 2 after having been 5. Blocks 5 and 6 are passed over without counting as
  // lost, and the next one handed over is 7.
  publish(2);
  EXPECT_EQ(poll(follower), Blocks{}) << "the new count is where the follower starts";
  publish(1);
  EXPECT_EQ(poll(follower), Blocks{7});
  EXPECT_EQ(follower.lost(), 0u);
}

}  // namespace
}  // namespace zqlmon
