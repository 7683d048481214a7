#include "tools/tambril-linkmon/BusFollower.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "link/LinkReader.h"

namespace zqlmon {
namespace {

constexpr std::uint32_t kSlots = zqlcar::kLinkSlotCount;
// A forward distance this large (modulo 2^32) is a count that went back: the
// region was made anew.
constexpr std::uint32_t kBackwards = 0x80000000u;

std::uint32_t loadCount(const zqlcar::LinkBus& bus) {
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(bus.writeCount))
      .load(std::memory_order_acquire);
}

}  // namespace

BusFollower::BusFollower(const zqlcar::LinkRegion& region, int bus, bool withSamples)
    : bus_(region.buses[bus]),
      withSamples_(withSamples),
      copy_(std::make_unique<zqlcar::LinkSlot>()) {}

// The seqlock read against the one sequence the block can have, so that the
// two writes whose sequence wraps to 0 are read as well.
bool BusFollower::copyBlock(std::uint32_t write) {
  const zqlcar::LinkSlot& slot = bus_.slots[write % kSlots];
  const std::uint32_t expected = 2 * write + 2;
  if (zqlcar::beginSlotRead(slot) != expected) return false;  // already rewritten
  const std::size_t bytes =
      withSamples_ ? sizeof(zqlcar::LinkSlot) : offsetof(zqlcar::LinkSlot, left);
  std::memcpy(copy_.get(), &slot, bytes);
  std::atomic_thread_fence(std::memory_order_acquire);
  return zqlcar::beginSlotRead(slot) == expected;
}

void BusFollower::poll(const BlockHandler& onBlock) {
  const std::uint32_t count = loadCount(bus_);
  if (!started_) {
    started_ = true;
    next_ = count;
    return;
  }
  std::uint32_t pending = count - next_;
  if (pending == 0) return;
  if (pending >= kBackwards) {  // a new region: start over from its present
    next_ = count;
    return;
  }
  if (pending > kSlots) {  // the ring holds the last eight blocks only
    lost_ += pending - kSlots;
    next_ = count - kSlots;
  }
  for (; next_ != count; ++next_) {
    if (copyBlock(next_)) {
      ++copied_;
      onBlock(*copy_);
    } else {
      ++lost_;
    }
  }
}

}  // namespace zqlmon
