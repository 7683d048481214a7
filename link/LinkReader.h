// Reading the carrier link region (link/LinkRegion.h), for the vocoder and
// for tools and tests. Not part of the plug-in.
//
// The region is a file of at least 526656 bytes, normally
// /dev/shm/quorlab_tambril_link_v1 (else /tmp/quorlab_tambril_link_v1),
// shared between processes of one user. Its header reads magic 0x54435232
// and version 2 once claimed. It holds four buses; each bus has a
// writeCount (blocks completely published, modulo 2^32) and a ring of eight
// slots, write number w going to slot w % 8. A slot's sequence is 0 when
// never written, 2w + 1 while write w is in progress and 2w + 2 once it is
// complete. Each slot holds up to 2048 frames of stereo carrier with its
// frame count, transport fields, a CLOCK_MONOTONIC time stamp and its peak.
//
// Reader rules, which this library follows:
// - Load writeCount c (acquire). When c > 0 the newest complete block is in
//   slot (c - 1) % 8, whose sequence reads 2c until the slot is rewritten.
// - Load the slot's sequence (acquire): it must be even and non-zero (odd:
//   a write is in progress). Copy the slot, issue an acquire fence and load
//   the sequence again: the copy is consistent only when it is unchanged.
//   Otherwise try again, a bounded number of times.
// - The slots of a bus hold its last eight blocks; sequence / 2 orders them.
//   A reader that falls behind loses blocks, which writeCount tells.
// - The region is never written by a reader; the mapping is read-only.
#pragma once

#include <cstdint>

#include "link/LinkRegion.h"

namespace zqlcar {

enum class LinkOpenResult {
  Opened,
  Missing,        // no file at the path
  TooSmall,       // shorter than a region
  ForeignLayout,  // header not (yet) magic 0x54435232, version 2
  Failed,         // cannot be opened or mapped, not a regular file of this user
};

enum class LinkReadResult {
  Copied,  // a consistent copy of a complete block
  Empty,   // nothing published there yet
  Busy,    // the writer kept changing it; retries exhausted
};

// Timing of a bus, from the complete blocks still in its ring.
struct LinkTiming {
  int blocks = 0;            // consecutive time-stamped blocks measured (0 to 8)
  double blockRateHz = 0.0;  // blocks per second; 0 with fewer than two blocks
  double frameRateHz = 0.0;  // frames per second, the writer's sample rate
  std::int64_t ageNs = -1;   // CLOCK_MONOTONIC now minus the newest time stamp; -1 unknown
};

class LinkReader {
 public:
  static constexpr int kReadAttempts = 64;

  LinkReader() = default;
  // Reads a region already in memory (not owned, not checked).
  explicit LinkReader(const LinkRegion* region);
  ~LinkReader();
  LinkReader(LinkReader&& other) noexcept;
  LinkReader& operator=(LinkReader&& other) noexcept;
  LinkReader(const LinkReader&) = delete;
  LinkReader& operator=(const LinkReader&) = delete;

  // Maps a region file read-only, in place of the current region. On any
  // result but Opened the reader is left without a region.
  LinkOpenResult open(const char* path);
  // The writer's choice of file: the /dev/shm path, or the /tmp path when
  // the first cannot be opened.
  LinkOpenResult openDefault();
  void close();

  const LinkRegion* region() const { return region_; }

  // Bus indexes count from 0 (bus 0 is "Bus 1"); slot indexes from 0 to 7.
  // Out-of-range indexes, or no region, read as nothing published.
  std::uint32_t writeCount(int bus) const;
  // Copies the newest complete block of the bus, and counts the blocks
  // published since the previous Copied read of that bus that it skipped.
  LinkReadResult readNewest(int bus, LinkSlot& out);
  // Copies one slot as it is, when complete.
  LinkReadResult readSlot(int bus, int slot, LinkSlot& out) const;
  // Blocks skipped between successive readNewest calls on the bus, in total
  // since the region was set.
  std::uint64_t lostBlocks(int bus) const;
  // Reads only the slot headers.
  LinkTiming timing(int bus) const;

 private:
  const LinkSlot* slotAt(int bus, int slot) const;
  void reset();

  const LinkRegion* region_ = nullptr;
  void* mapping_ = nullptr;  // set when the region is a mapping of ours
  bool seen_[kLinkBusCount] = {};
  std::uint32_t lastCount_[kLinkBusCount] = {};
  std::uint64_t lost_[kLinkBusCount] = {};
};

// The seqlock steps, for readers that copy only part of a slot.
// Returns the sequence to pass to endSlotRead; 0 or odd means not readable.
std::uint32_t beginSlotRead(const LinkSlot& slot);
// True when what was copied since beginSlotRead returned sequence is
// consistent.
bool endSlotRead(const LinkSlot& slot, std::uint32_t sequence);

// CLOCK_MONOTONIC now minus the block's time stamp; -1 when unknown.
std::int64_t linkBlockAgeNs(const LinkSlot& block);

}  // namespace zqlcar
