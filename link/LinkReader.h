// Reading the region (link/LinkLayout.h) by its reader rules, for the
// vocoder and for our tools and tests. Not part of the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/LinkLayout.h"

namespace zqlcar {

enum class LinkOpenResult {
  Opened,
  Missing,        // no file at the path
  TooSmall,       // shorter than a region
  ForeignLayout,  // header not (yet) kLinkMagic and kLinkVersion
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
  LinkOpenResult openFirst(const char* const* paths, std::size_t pathCount);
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
