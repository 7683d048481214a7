// The reader side of a protocol run: copies slots of one bus by the reader
// rules, checks every accepted copy and keeps the counts.
#pragma once

#include <cstdint>
#include <optional>

#include "link/LinkReader.h"

namespace linkproto {

struct Counts {
  std::uint64_t checked = 0;        // accepted copies, checked sample by sample
  std::uint64_t mixed = 0;          // accepted copies that are not one whole block
  std::uint64_t refused = 0;        // single attempts refused: odd or changed sequence
  std::uint64_t busy = 0;           // library reads that gave up
  std::uint64_t newestCopies = 0;   // readNewest copies
  std::uint64_t newestBlocks = 0;   // distinct blocks among them
  std::uint64_t missedBetween = 0;  // blocks between successive newest blocks, never seen
  std::uint64_t outOfOrder = 0;     // newest block or time stamp going backwards
  std::optional<std::uint32_t> firstNewest;
  std::optional<std::uint32_t> lastNewest;
};

class ProtocolReader {
 public:
  ProtocolReader(zqlcar::LinkReader& reader, int bus) : reader_(reader), bus_(bus) {}

  // The library's read of the newest block, with its own loss count.
  void readNewest();
  // The library's read of the slot the writer is at now.
  void readWritingSlot();
  // One attempt by the seqlock steps at the slot the writer is at now.
  void copyWritingSlotOnce();

  const Counts& counts() const { return counts_; }

 private:
  std::optional<std::uint32_t> check(int slot);
  int writingSlot() const;

  zqlcar::LinkReader& reader_;
  const int bus_;
  Counts counts_;
  std::uint64_t lastTimestampNs_ = 0;
  zqlcar::LinkSlot copy_{};
};

}  // namespace linkproto
