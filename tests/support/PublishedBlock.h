// What one block put on a bus of the region, and the comparison of two
// editions' blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "link/LinkReader.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/StereoSignal.h"

namespace zqltest {

// Runs `publish` and copies the one block it published on the bus.
template <typename Publish>
testing::AssertionResult published(zqlcar::LinkReader& reader, int bus, zqlcar::LinkSlot& slot,
                                   Publish&& publish) {
  const std::uint32_t before = reader.writeCount(bus);
  publish();
  const std::uint32_t after = reader.writeCount(bus);
  if (after != before + 1) {
    return testing::AssertionFailure()
           << "bus index " << bus << " went from " << before << " to " << after << " blocks";
  }
  if (reader.readNewest(bus, slot) != zqlcar::LinkReadResult::Copied) {
    return testing::AssertionFailure() << "no consistent copy of the newest block";
  }
  return testing::AssertionSuccess();
}

// For a fixture that reads back what its instances publish: the region's
// reader, with the region held against other build trees meanwhile.
class RegionBuses {
 public:
  // Runs `publish` and copies the one block it published on the bus.
  template <typename Publish>
  testing::AssertionResult published(int bus, zqlcar::LinkSlot& slot, Publish&& publish) {
    return zqltest::published(reader, bus, slot, publish);
  }

 protected:
  RegionFileLock regionLock;
  zqlcar::LinkReader reader;
};

// Frames, peak, transport and every sample, bit for bit.
inline testing::AssertionResult sameBlock(const zqlcar::LinkSlot& actual,
                                          const zqlcar::LinkSlot& vst) {
  if (actual.frameCount != vst.frameCount) {
    return testing::AssertionFailure()
           << "frameCount " << actual.frameCount << ", VST " << vst.frameCount;
  }
  if (std::memcmp(&actual.peak, &vst.peak, sizeof(float)) != 0) {
    return testing::AssertionFailure() << "peak " << actual.peak << ", VST " << vst.peak;
  }
  if (actual.hasTimeInfo != vst.hasTimeInfo || actual.playing != vst.playing ||
      actual.samplePosition != vst.samplePosition) {
    return testing::AssertionFailure() << "transport differs";
  }
  if (auto left = sameBits(actual.left, vst.left, actual.frameCount); !left) {
    return left << " (left)";
  }
  if (auto right = sameBits(actual.right, vst.right, actual.frameCount); !right) {
    return right << " (right)";
  }
  return testing::AssertionSuccess();
}

}  // namespace zqltest
