/*
 * Copies slots of one bus into the single buffer copy_ and passes each accepted copy to check,
 * which tallies mixed blocks. readNewest also follows order and gaps between distinct blocks,
 * while the other two reads aim at the slot the next write goes to.
 */
#include "tests/linkproto/ProtocolReader.h"

#include <cstring>

#include "tests/linkproto/BlockPattern.h"

namespace linkproto {

// The count of finished writes is also the next write's number: after 10 writes, slot 10 % 8 = 2.
// The writer may move on before the caller copies.
int ProtocolReader::writingSlot() const {
  return static_cast<int>(reader_.writeCount(bus_) % zqlcar::kLinkSlotCount);
}

// A whole block that sits in the slot its write number goes to.
std::optional<std::uint32_t> ProtocolReader::check(int slot) {
  ++counts_.checked;
  const std::optional<std::uint32_t> w = blockIn(copy_);
  if (!w || static_cast<int>(*w % zqlcar::kLinkSlotCount) != slot) {
    ++counts_.mixed;
    return std::nullopt;
  }
  return w;
}

void ProtocolReader::readNewest() {
  const zqlcar::LinkReadResult result = reader_.readNewest(bus_, copy_);
  if (result == zqlcar::LinkReadResult::Busy) ++counts_.busy;
  if (result != zqlcar::LinkReadResult::Copied) return;
  ++counts_.newestCopies;
  const std::uint32_t sequence = copy_.sequence;
  const std::optional<std::uint32_t> w =
      check(static_cast<int>((sequence / 2 - 1) % zqlcar::kLinkSlotCount));
  if (!w) return;
  if (counts_.lastNewest && *w == *counts_.lastNewest) return;
  // Such a block leaves the last-seen state unchanged.
  if ((counts_.lastNewest && *w < *counts_.lastNewest) || copy_.timestampNs < lastTimestampNs_) {
    ++counts_.outOfOrder;
    return;
  }
  // From block 4 to block 7 adds 2. The returns above rule out w <= last, so the subtraction can't
  // wrap.
  if (counts_.lastNewest) counts_.missedBetween += *w - *counts_.lastNewest - 1;
  if (!counts_.firstNewest) counts_.firstNewest = w;
  counts_.lastNewest = w;
  lastTimestampNs_ = copy_.timestampNs;
  ++counts_.newestBlocks;
}

void ProtocolReader::readWritingSlot() {
  const int slot = writingSlot();
  const zqlcar::LinkReadResult result = reader_.readSlot(bus_, slot, copy_);
  if (result == zqlcar::LinkReadResult::Busy) ++counts_.busy;
  if (result == zqlcar::LinkReadResult::Copied) check(slot);
}

void ProtocolReader::copyWritingSlotOnce() {
  const int slot = writingSlot();
  const zqlcar::LinkSlot& shared = reader_.region()->buses[bus_].slots[slot];
  const std::uint32_t sequence = zqlcar::beginSlotRead(shared);
  if (sequence == 0) return;  // not written yet
  // The bytes may be torn until endSlotRead confirms the sequence, so nothing looks at copy_
  // before that.
  std::memcpy(&copy_, &shared, sizeof copy_);
  if (!zqlcar::endSlotRead(shared, sequence)) {
    ++counts_.refused;
    return;
  }
  check(slot);
}

}  // namespace linkproto
