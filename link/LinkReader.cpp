/*
 * Maps the region read-only and copies blocks out of it while another process may be writing them.
 * Each read takes a slot's sequence, copies, then checks that the sequence is unchanged; a failed
 * check leads to a retry or ends the walk, and retries are bounded, so no read waits for the
 * writer. readNewest also keeps per-bus counts of skipped blocks, which closing or reopening
 * clears. Those counts have no lock or atomic, so one reader object must not be shared between
 * threads without outside locking.
 */
#include "link/LinkReader.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "link/LinkFile.h"

namespace zqlcar {
namespace {

constexpr double kNanosPerSecond = 1e9;

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free,
              "the counters are shared with other processes");

// The mapping is read-only: these references are only ever loaded from.
std::uint32_t loadAcquire(const std::uint32_t& field) {
  // atomic_ref needs a non-const object here, hence the cast; a store through it would fault on
  // the read-only mapping.
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(field))
      .load(std::memory_order_acquire);
}

bool complete(std::uint32_t sequence) { return sequence != 0 && sequence % 2 == 0; }

std::int64_t ageOf(std::uint64_t timestampNs) {
  const std::uint64_t now = linkClockNs();
  // A zero on either side means the clock could not be read, so no age can be given.
  if (timestampNs == 0 || now == 0) return -1;
  return static_cast<std::int64_t>(now - timestampNs);
}

struct SlotHeader {
  std::int32_t frameCount = 0;
  std::uint64_t timestampNs = 0;
};

// Reads the header of one block, if its slot still holds it.
bool readHeader(const LinkSlot& slot, std::uint32_t sequence, SlotHeader& out) {
  // The caller passes the exact sequence of the block it wants, so a slot already reused for a
  // later block is refused, not mistaken for it.
  if (beginSlotRead(slot) != sequence) return false;
  out.frameCount = slot.frameCount;
  out.timestampNs = slot.timestampNs;
  return endSlotRead(slot, sequence);
}

LinkOpenResult mapFile(int fd, const LinkRegion*& region, void*& mapping) {
  off_t size = 0;
  if (!isOwnRegularFile(fd, size)) return LinkOpenResult::Failed;
  // Touching mapped pages past the end of a file raises SIGBUS, so a short file is refused before
  // it is mapped.
  if (size < static_cast<off_t>(kLinkRegionBytes)) return LinkOpenResult::TooSmall;
  void* mapped = mapLinkFile(fd, LinkFileAccess::Read);
  if (mapped == nullptr) return LinkOpenResult::Failed;
  const auto* candidate = static_cast<const LinkRegion*>(mapped);
  if (loadAcquire(candidate->magic) != kLinkMagic ||
      loadAcquire(candidate->version) != kLinkVersion) {
    unmapLinkFile(mapped);
    return LinkOpenResult::ForeignLayout;
  }
  // The outputs are set only on success, which leaves the reader without a region after any other
  // result.
  region = candidate;
  mapping = mapped;
  return LinkOpenResult::Opened;
}

}  // namespace

std::uint32_t beginSlotRead(const LinkSlot& slot) { return loadAcquire(slot.sequence); }

bool endSlotRead(const LinkSlot& slot, std::uint32_t sequence) {
  // Keeps the loads of the copied data ahead of the second load of the sequence. Without the fence
  // that load could come first and miss a write that altered the copy.
  std::atomic_thread_fence(std::memory_order_acquire);
  // An odd or zero sequence fails even when unchanged, since a write may be in progress or none
  // was made.
  return complete(sequence) && loadAcquire(slot.sequence) == sequence;
}

std::int64_t linkBlockAgeNs(const LinkSlot& block) { return ageOf(block.timestampNs); }

LinkReader::LinkReader(const LinkRegion* region) : region_(region) {}

LinkReader::~LinkReader() { close(); }

// The member initializers have already cleared this object, so the close inside the assignment
// finds nothing to unmap.
LinkReader::LinkReader(LinkReader&& other) noexcept { *this = std::move(other); }

LinkReader& LinkReader::operator=(LinkReader&& other) noexcept {
  if (this != &other) {
    close();
    region_ = std::exchange(other.region_, nullptr);
    // Emptying the source leaves one owner, so the mapping is not unmapped twice.
    mapping_ = std::exchange(other.mapping_, nullptr);
    std::memcpy(seen_, other.seen_, sizeof seen_);
    std::memcpy(lastCount_, other.lastCount_, sizeof lastCount_);
    std::memcpy(lost_, other.lost_, sizeof lost_);
    other.reset();
  }
  return *this;
}

void LinkReader::reset() {
  for (int bus = 0; bus < kLinkBusCount; ++bus) {
    seen_[bus] = false;
    lastCount_[bus] = 0;
    lost_[bus] = 0;
  }
}

void LinkReader::close() {
  // mapping_ is null for a region passed to the constructor, so that memory is left to its owner.
  unmapLinkFile(mapping_);
  mapping_ = nullptr;
  region_ = nullptr;
  reset();
}

LinkOpenResult LinkReader::open(const char* path) { return openFirst(&path, 1); }

LinkOpenResult LinkReader::openDefault() {
  return openFirst(kLinkDefaultPaths, std::size(kLinkDefaultPaths));
}

LinkOpenResult LinkReader::openFirst(const char* const* paths, std::size_t pathCount) {
  close();
  const LinkFileOpen opened = openLinkFile(paths, pathCount, LinkFileAccess::Read);
  // The error is that of the last path tried, so Missing says only that this one did not exist.
  if (opened.fd < 0)
    return opened.error == ENOENT ? LinkOpenResult::Missing : LinkOpenResult::Failed;
  const LinkOpenResult result = mapFile(opened.fd, region_, mapping_);
  ::close(opened.fd);
  return result;
}

const LinkSlot* LinkReader::slotAt(int bus, int slot) const {
  if (region_ == nullptr || bus < 0 || bus >= kLinkBusCount || slot < 0 || slot >= kLinkSlotCount) {
    return nullptr;
  }
  return &region_->buses[bus].slots[slot];
}

std::uint32_t LinkReader::writeCount(int bus) const {
  if (slotAt(bus, 0) == nullptr) return 0;
  return loadAcquire(region_->buses[bus].writeCount);
}

LinkReadResult LinkReader::readNewest(int bus, LinkSlot& out) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::uint32_t count = writeCount(bus);
    // A bad bus index or no region also gives 0, so the indexing below stays in range.
    if (count == 0) return LinkReadResult::Empty;
    // With count 9 the newest block is number 8, in slot 0, and its sequence must be 18.
    const LinkSlot& slot = *slotAt(bus, static_cast<int>((count - 1) % kLinkSlotCount));
    const std::uint32_t sequence = beginSlotRead(slot);
    // Anything but 2 * count: in progress, or rewritten since count was read.
    if (!complete(sequence) || sequence != 2 * count) continue;
    std::memcpy(&out, &slot, sizeof out);
    if (!endSlotRead(slot, sequence)) continue;
    // From a last count of 5 to a count of 9, blocks 6, 7 and 8 were skipped: 9 - 5 - 1 = 3.
    // Unsigned arithmetic keeps this right when the counter wraps. The first read and a repeat of
    // the same block add nothing.
    if (seen_[bus] && count != lastCount_[bus]) lost_[bus] += count - lastCount_[bus] - 1;
    seen_[bus] = true;
    lastCount_[bus] = count;
    return LinkReadResult::Copied;
  }
  return LinkReadResult::Busy;
}

LinkReadResult LinkReader::readSlot(int bus, int slotIndex, LinkSlot& out) const {
  const LinkSlot* slot = slotAt(bus, slotIndex);
  if (slot == nullptr) return LinkReadResult::Empty;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::uint32_t sequence = beginSlotRead(*slot);
    // A slot never written is reported at once; only a write in progress or a changed copy is
    // worth a retry.
    if (sequence == 0) return LinkReadResult::Empty;
    if (!complete(sequence)) continue;
    std::memcpy(&out, slot, sizeof out);
    if (endSlotRead(*slot, sequence)) return LinkReadResult::Copied;
  }
  return LinkReadResult::Busy;
}

std::uint64_t LinkReader::lostBlocks(int bus) const {
  return slotAt(bus, 0) != nullptr ? lost_[bus] : 0;
}

LinkTiming LinkReader::timing(int bus) const {
  LinkTiming timing;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const std::uint32_t count = writeCount(bus);
    if (count == 0) return timing;
    const LinkSlot& newestSlot = *slotAt(bus, static_cast<int>((count - 1) % kLinkSlotCount));
    SlotHeader newest;
    // Only the newest block is retried; an older one that cannot be read just ends the walk below.
    if (!readHeader(newestSlot, 2 * count, newest)) continue;  // rewritten meanwhile
    if (newest.timestampNs == 0) return timing;
    // Walk back through the ring while the blocks are still there and their
    // time stamps decrease.
    const std::uint32_t available = count < kLinkSlotCount ? count : kLinkSlotCount;
    SlotHeader oldest = newest;
    std::int64_t newerFrames = 0;  // frames published after the oldest measured block
    int blocks = 1;
    for (std::uint32_t back = 1; back < available; ++back) {
      // With count 10 the newest block is 9; back 1 gives block 8, in slot 0 with sequence 18.
      const std::uint32_t block = count - 1 - back;
      SlotHeader header;
      if (!readHeader(*slotAt(bus, static_cast<int>(block % kLinkSlotCount)), 2 * block + 2,
                      header) ||
          header.timestampNs == 0 || header.timestampNs >= oldest.timestampNs) {
        break;
      }
      // Stamps mark the end of a block, so the span covers the frames of every measured block but
      // the oldest. Adding the count before oldest moves on leaves that one out.
      newerFrames += oldest.frameCount;
      oldest = header;
      ++blocks;
    }
    timing.blocks = blocks;
    timing.ageNs = ageOf(newest.timestampNs);
    // Two blocks are needed for a span, and strictly decreasing stamps keep it above zero. Three
    // blocks of 512 frames stamped over 20 ms give 2 / 0.02 = 100 blocks and 1024 / 0.02 = 51200
    // frames per second.
    if (blocks > 1) {
      const double span = static_cast<double>(newest.timestampNs - oldest.timestampNs);
      timing.blockRateHz = (blocks - 1) * kNanosPerSecond / span;
      timing.frameRateHz = static_cast<double>(newerFrames) * kNanosPerSecond / span;
    }
    return timing;
  }
  // Reached when every attempt found the newest block changing; the result still holds its
  // defaults, as for an empty bus.
  return timing;
}

}  // namespace zqlcar
