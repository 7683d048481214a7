/*
 * Checks what publishing a block leaves in the shared region: the bus and slot chosen, the
 * sequence and writeCount, the samples, peak, header fields and time stamp. Most tests go through
 * publishBlock, which does a whole write in one call; two drive SlotWrite step by step, storing
 * once or twice and then closing. A slot's sequence is odd while it is being written, and close
 * makes it even and raises writeCount. Tests that loop over cases replace the region each time, so
 * every case starts with write 0 in slot 0.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "link/LinkWriter.h"

namespace zqlcar {
namespace {

// The same clock as the slot's stamp, so that readings before and after a publish can enclose it.
std::uint64_t nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec;
}

// Rises by 0.001 a sample and starts over every 500, so up to 500 frames the last sample is the
// largest.
std::vector<float> ramp(int frames, float start) {
  std::vector<float> samples(frames);
  for (int i = 0; i < frames; ++i) samples[i] = start + 0.001f * static_cast<float>(i % 500);
  return samples;
}

// An all-zero region in memory, as a fresh file maps.
class PublishBlockTest : public testing::Test {
 protected:
  float publish(std::int32_t bus, const float* left, const float* right, std::int32_t frames) {
    return publishBlock(region.get(), bus, left, right, frames, false, false, 0.0);
  }
  // The reference region is static because its samples alone take 4 * 8 * 2 * 2048 * 4 = 524288
  // bytes, a lot for a stack. Comparing all bytes also catches a stray write to a sequence or
  // counter.
  bool untouched() const {
    static const LinkRegion zero{};
    return std::memcmp(region.get(), &zero, sizeof zero) == 0;
  }

  std::unique_ptr<LinkRegion> region = std::make_unique<LinkRegion>();
};

TEST_F(PublishBlockTest, BusIndexSelectsTheBus) {
  const std::vector<float> left = ramp(64, 0.1f);
  // An index out of range goes to the nearest bus instead of being refused: -4 writes to bus 0 and
  // 6 to bus 3.
  struct Case {
    std::int32_t busIndex;
    int bus;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {-1, 0}, {-4, 0}, {6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "busIndex " << c.busIndex);
    region = std::make_unique<LinkRegion>();
    publish(c.busIndex, left.data(), left.data(), 64);
    for (int bus = 0; bus < kLinkBusCount; ++bus) {
      const bool chosen = bus == c.bus;
      EXPECT_EQ(region->buses[bus].writeCount, chosen ? 1u : 0u) << "bus " << bus;
      EXPECT_EQ(region->buses[bus].slots[0].sequence, chosen ? 2u : 0u) << "bus " << bus;
    }
  }
}

TEST_F(PublishBlockTest, WritesGoRoundTheRing) {
  LinkBus& bus = region->buses[1];
  // Nine writes into eight slots: the last one, write 8, returns to slot 0 and leaves 2 * 8 + 2 =
  // 18 there, while slot 1 still holds 4 from the first round.
  for (std::uint32_t write = 0; write < 9; ++write) {
    const std::vector<float> left = ramp(32, static_cast<float>(write));
    publish(1, left.data(), left.data(), 32);
    const LinkSlot& slot = bus.slots[write % kLinkSlotCount];
    EXPECT_EQ(bus.writeCount, write + 1);
    EXPECT_EQ(slot.sequence, 2 * write + 2) << "write " << write;
    EXPECT_EQ(slot.left[0], static_cast<float>(write)) << "write " << write;
  }
  EXPECT_EQ(bus.slots[0].sequence, 18u);
  EXPECT_EQ(bus.slots[1].sequence, 4u);
}

TEST_F(PublishBlockTest, LongBlocksAreCutTo2048Frames) {
  std::vector<float> left = ramp(3000, 0.2f);
  left[2048] = 5.0f;  // beyond the slot: neither stored nor counted
  const float peak = publish(0, left.data(), left.data(), 3000);
  const LinkSlot& slot = region->buses[0].slots[0];
  EXPECT_EQ(slot.frameCount, 2048);
  EXPECT_EQ(std::memcmp(slot.left, left.data(), sizeof slot.left), 0);
  // The maximum is taken over the stored 2048 frames only, so the 5.0 just past them must not show
  // up in the returned peak.
  EXPECT_EQ(peak, *std::max_element(left.begin(), left.begin() + 2048));
  EXPECT_EQ(slot.peak, peak);
}

TEST_F(PublishBlockTest, ShortBlocksLeaveTheRestOfTheSlot) {
  LinkSlot& slot = region->buses[0].slots[0];
  // Filling the slot with a value the block does not contain shows that samples past frameCount
  // are left alone. Old data can remain there, so readers have to stop at frameCount.
  std::fill(std::begin(slot.left), std::end(slot.left), 7.0f);
  std::fill(std::begin(slot.right), std::end(slot.right), 7.0f);
  const float left = 0.5f;
  const float right = -0.25f;
  publish(0, &left, &right, 1);
  EXPECT_EQ(slot.frameCount, 1);
  EXPECT_EQ(slot.left[0], 0.5f);
  EXPECT_EQ(slot.right[0], -0.25f);
  for (int i = 1; i < kLinkMaxFrames; ++i) {
    ASSERT_EQ(slot.left[i], 7.0f) << i;
    ASSERT_EQ(slot.right[i], 7.0f) << i;
  }
}

TEST_F(PublishBlockTest, ChannelsAndPeak) {
  constexpr int kFrames = 37;  // not a multiple of any vector width
  const std::vector<float> minus09(kFrames, -0.9f);
  const std::vector<float> half(kFrames, 0.5f);
  std::vector<float> spike = ramp(kFrames, 0.0f);
  // The last of 37 frames falls into the remainder after any vector loop, so a peak missed there
  // would show. Its sign checks that magnitudes are compared.
  spike[kFrames - 1] = -0.75f;
  std::vector<float> withNan(kFrames, 0.25f);
  // The NaN must not affect the peak but is still stored as it is.
  withNan[3] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> zero(kFrames, 0.0f);
  // Holds references, so the vectors above must outlive the cases.
  struct Case {
    const char* name;
    const std::vector<float>& left;
    const std::vector<float>& right;
    const std::vector<float>& wantLeft;
    const std::vector<float>& wantRight;
    float peak;
  } cases[] = {
      {"-0.9 left, 0.5 right", minus09, half, minus09, half, 0.9f},
      {"peak on the right", half, minus09, half, minus09, 0.9f},
      {"peak in the last frame", spike, zero, spike, zero, 0.75f},
      {"NaN ignored", withNan, zero, withNan, zero, 0.25f},
      {"the same samples on both", half, half, half, half, 0.5f},
      {"silence on the left", zero, minus09, zero, minus09, 0.9f},
      {"silence", zero, zero, zero, zero, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    region = std::make_unique<LinkRegion>();
    const float peak = publish(0, c.left.data(), c.right.data(), kFrames);
    const LinkSlot& slot = region->buses[0].slots[0];
    EXPECT_EQ(peak, c.peak);
    EXPECT_EQ(slot.peak, c.peak);
    // Compares bytes, because a NaN is not equal to itself and would fail a comparison by value.
    EXPECT_EQ(std::memcmp(slot.left, c.wantLeft.data(), kFrames * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(slot.right, c.wantRight.data(), kFrames * sizeof(float)), 0);
  }
}

TEST_F(PublishBlockTest, NothingIsWrittenWithoutFramesOrRegion) {
  const std::vector<float> left(16, 0.5f);
  // Zero or negative lengths return a peak of 0 and must not even open a slot, which the check of
  // the whole region confirms.
  for (std::int32_t frames : {0, -1, -4096}) {
    EXPECT_EQ(publish(0, left.data(), left.data(), frames), 0.0f) << frames;
  }
  EXPECT_TRUE(untouched());
  EXPECT_EQ(publishBlock(nullptr, 0, left.data(), left.data(), 16, true, true, 1.0), 0.0f);
}

// A block stored twice before close: readers see the slot in progress until
// then, and the second store's samples and peak after.
TEST_F(PublishBlockTest, StoredAgainBeforeClose) {
  const std::vector<float> first(40, 9.0f);
  const std::vector<float> left = ramp(40, 0.1f);
  const std::vector<float> right(40, -0.05f);
  LinkBus& bus = region->buses[3];
  SlotWrite write(region.get(), 3, 40);
  EXPECT_EQ(write.store(first.data(), first.data()), 9.0f);
  // An odd sequence marks write 0 as in progress, and writeCount stays 0 until close, so the
  // unfinished block is not yet announced.
  EXPECT_EQ(bus.slots[0].sequence, 1u);
  EXPECT_EQ(bus.writeCount, 0u);
  // The second store replaces the peak rather than keeping the larger one: 9.0 gives way to the
  // ramp's last value, about 0.139.
  EXPECT_EQ(write.store(left.data(), right.data()), left.back());
  EXPECT_EQ(bus.slots[0].sequence, 1u);
  write.close(false, false, 0.0);
  const LinkSlot& slot = bus.slots[0];
  EXPECT_EQ(slot.sequence, 2u);
  EXPECT_EQ(bus.writeCount, 1u);
  EXPECT_EQ(slot.frameCount, 40);
  EXPECT_EQ(slot.peak, left.back());
  EXPECT_EQ(std::memcmp(slot.left, left.data(), 40 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(slot.right, right.data(), 40 * sizeof(float)), 0);
}

// A peak found while the samples were made: the samples are copied bit for
// bit (a NaN's payload too), the rest of the slot stays as it was, and the
// slot carries that peak; without a region nothing is stored. Lengths
// around the runs that 32-bit ARM copies at once.
TEST_F(PublishBlockTest, StoredWithAKnownPeak) {
  for (const std::int32_t frames : {1, 15, 16, 17, 31, 32, 33, 70, 2047, 2048}) {
    SCOPED_TRACE(testing::Message() << frames << " frames");
    region = std::make_unique<LinkRegion>();
    std::vector<float> left = ramp(frames, -0.3f);
    const std::vector<float> right(frames, 0.125f);
    // A signalling NaN, whose bits could change if the samples went through float arithmetic
    // instead of a plain copy. With one frame it is the only sample.
    left[frames / 2] = std::bit_cast<float>(0x7fa5a5a5u);
    SlotWrite write(region.get(), 1, frames);
    // No sample has a magnitude of 0.75, so getting it back shows that the given peak is used
    // without a new search.
    EXPECT_EQ(write.store(left.data(), right.data(), 0.75f), 0.75f);
    write.close(false, false, 0.0);
    const LinkSlot& slot = region->buses[1].slots[0];
    EXPECT_EQ(slot.peak, 0.75f);
    EXPECT_EQ(slot.sequence, 2u);
    const auto bytes = static_cast<std::size_t>(frames) * sizeof(float);
    EXPECT_EQ(std::memcmp(slot.left, left.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(slot.right, right.data(), bytes), 0);
    // The region started at zero, so anything else here was written past the block. At 2048 frames
    // the range is empty and the check holds trivially.
    EXPECT_TRUE(
        std::all_of(slot.left + frames, std::end(slot.left), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(
        std::all_of(slot.right + frames, std::end(slot.right), [](float x) { return x == 0.0f; }));
  }

  const std::vector<float> left = ramp(70, -0.3f);
  SlotWrite none(nullptr, 1, 70);
  // Returns 0 rather than the given 0.75, so the caller sees no peak for a block that was not
  // stored.
  EXPECT_EQ(none.store(left.data(), left.data(), 0.75f), 0.0f);
  none.close(false, false, 0.0);
}

TEST_F(PublishBlockTest, HeaderFieldsAndTimeStamps) {
  const std::vector<float> left(16, 0.5f);
  std::uint64_t previous = 0;
  for (int write = 0; write < 4; ++write) {
    SCOPED_TRACE(testing::Message() << "write " << write);
    // The four writes cover no time info, then time info with the transport playing, stopped and
    // playing again. The half in the position would be lost if it were stored as an integer.
    const bool playing = write % 2 == 1;
    const bool hasTimeInfo = write != 0;
    const double position = hasTimeInfo ? 44100.0 * write + 0.5 : 0.0;
    const std::uint64_t before = nowNs();
    publishBlock(region.get(), 2, left.data(), left.data(), 16, hasTimeInfo, playing, position);
    const std::uint64_t after = nowNs();
    // Four writes do not reach the end of the ring, so the write number is also the slot index.
    const LinkSlot& slot = region->buses[2].slots[write];
    EXPECT_EQ(slot.playing, playing ? 1u : 0u);
    EXPECT_EQ(slot.hasTimeInfo, hasTimeInfo ? 1u : 0u);
    EXPECT_EQ(slot.samplePosition, position);
    EXPECT_GE(slot.timestampNs, before);
    EXPECT_LE(slot.timestampNs, after);
    // With previous starting at 0, the first stamp must be nonzero, which matters because the
    // reader takes 0 to mean no stamp.
    EXPECT_GT(slot.timestampNs, previous);
    previous = slot.timestampNs;
  }
}

}  // namespace
}  // namespace zqlcar
