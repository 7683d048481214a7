// Follows one bus the way a vocoder reads it: every block published after
// the follower started is copied once, oldest first, and a block that was
// overwritten before it could be copied counts as lost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "link/LinkLayout.h"

namespace zqlmon {

class BusFollower {
 public:
  using BlockHandler = std::function<void(const zqlcar::LinkSlot&)>;

  // withSamples false copies only the slot headers (everything before left).
  BusFollower(const zqlcar::LinkRegion& region, int bus, bool withSamples);

  // Hands each block published since the last poll to onBlock. The first
  // poll only notes where the bus stands.
  void poll(const BlockHandler& onBlock);

  std::uint64_t lost() const { return lost_; }
  std::uint64_t copied() const { return copied_; }

 private:
  bool copyBlock(std::uint32_t write);

  const zqlcar::LinkBus& bus_;
  bool withSamples_;
  bool started_ = false;
  std::uint32_t next_ = 0;  // write number of the next block to copy
  std::uint64_t lost_ = 0;
  std::uint64_t copied_ = 0;
  std::unique_ptr<zqlcar::LinkSlot> copy_;
};

}  // namespace zqlmon
