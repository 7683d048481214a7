// The C interface of the reader: each call checks its handle and forwards
// once to LinkReader.
#include "link/tambril_link.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "link/LinkFile.h"
#include "link/LinkLayout.h"
#include "link/LinkReader.h"

namespace {

using zqlcar::LinkSlot;

// The C header repeats the layout in plain macros, so that C code needs no C++ header. These
// checks tie the two together: a constant changed on one side alone stops the build here.
static_assert(TAMBRIL_LINK_MAGIC == zqlcar::kLinkMagic);
static_assert(TAMBRIL_LINK_VERSION == zqlcar::kLinkVersion);
static_assert(ZQL_LINK_LAYOUT_VERSION == zqlcar::kLinkVersion,
              "the library's file and package names carry the layout version");
static_assert(TAMBRIL_LINK_BUS_COUNT == zqlcar::kLinkBusCount);
static_assert(TAMBRIL_LINK_SLOT_COUNT == zqlcar::kLinkSlotCount);
static_assert(TAMBRIL_LINK_MAX_FRAMES == zqlcar::kLinkMaxFrames);
static_assert(TAMBRIL_LINK_REGION_BYTES == zqlcar::kLinkRegionBytes);
// Wrapped in a string_view so that the characters are compared; two bare pointers would compare
// addresses.
static_assert(std::string_view(TAMBRIL_LINK_PRIMARY_PATH) == zqlcar::kLinkPrimaryPath);
static_assert(std::string_view(TAMBRIL_LINK_FALLBACK_PATH) == zqlcar::kLinkFallbackPath);

// A block is a slot, byte for byte.
static_assert(sizeof(tambril_link_block) == sizeof(LinkSlot));
// Equal size alone would miss two swapped fields of one width, such as playing and has_time_info
// at four bytes each. The offsets catch that.
static_assert(offsetof(tambril_link_block, sequence) == offsetof(LinkSlot, sequence));
static_assert(offsetof(tambril_link_block, frame_count) == offsetof(LinkSlot, frameCount));
static_assert(offsetof(tambril_link_block, playing) == offsetof(LinkSlot, playing));
static_assert(offsetof(tambril_link_block, has_time_info) == offsetof(LinkSlot, hasTimeInfo));
static_assert(offsetof(tambril_link_block, sample_position) == offsetof(LinkSlot, samplePosition));
static_assert(offsetof(tambril_link_block, timestamp_ns) == offsetof(LinkSlot, timestampNs));
static_assert(offsetof(tambril_link_block, peak) == offsetof(LinkSlot, peak));
static_assert(offsetof(tambril_link_block, left) == offsetof(LinkSlot, left));
static_assert(offsetof(tambril_link_block, right) == offsetof(LinkSlot, right));
static_assert(offsetof(tambril_link_block, reserved1) == offsetof(LinkSlot, reserved1));

// The switch has no default, so a compiler can warn when an enumerator is added. Until it is
// handled, a new one comes out as failed, not as opened.
tambril_link_open_result toC(zqlcar::LinkOpenResult result) {
  switch (result) {
    case zqlcar::LinkOpenResult::Opened:
      return TAMBRIL_LINK_OPENED;
    case zqlcar::LinkOpenResult::Missing:
      return TAMBRIL_LINK_MISSING;
    case zqlcar::LinkOpenResult::TooSmall:
      return TAMBRIL_LINK_TOO_SMALL;
    case zqlcar::LinkOpenResult::ForeignLayout:
      return TAMBRIL_LINK_FOREIGN_LAYOUT;
    case zqlcar::LinkOpenResult::Failed:
      break;
  }
  return TAMBRIL_LINK_FAILED;
}

// Built the same way: what is not listed comes out as busy, so a caller does not take an unfilled
// block for a copied one.
tambril_link_read_result toC(zqlcar::LinkReadResult result) {
  switch (result) {
    case zqlcar::LinkReadResult::Copied:
      return TAMBRIL_LINK_COPIED;
    case zqlcar::LinkReadResult::Empty:
      return TAMBRIL_LINK_EMPTY;
    case zqlcar::LinkReadResult::Busy:
      break;
  }
  return TAMBRIL_LINK_BUSY;
}

// The reader writes the slot it is given with memcpy alone, so a block,
// byte for byte a slot, can be handed to it directly.
LinkSlot& asSlot(tambril_link_block* block) { return *reinterpret_cast<LinkSlot*>(block); }

}  // namespace

// C callers see only the incomplete type, so the C++ reader inside can change size without
// breaking programs already built.
struct tambril_link_reader {
  zqlcar::LinkReader reader;
};

extern "C" {

// malloc with placement new reports exhausted memory as NULL, where a plain new would throw into C
// code. The handle must go back through tambril_link_reader_free, because neither delete nor a
// bare free matches this pair.
tambril_link_reader* tambril_link_reader_new(void) {
  void* memory = std::malloc(sizeof(tambril_link_reader));
  return memory != nullptr ? new (memory) tambril_link_reader{} : nullptr;
}

void tambril_link_reader_free(tambril_link_reader* reader) {
  if (reader == nullptr) return;
  // The destructor has to be called by hand and before the free, which releases only the storage
  // and runs no C++ code.
  reader->~tambril_link_reader();
  std::free(reader);
}

tambril_link_open_result tambril_link_open(tambril_link_reader* reader, const char* path) {
  if (reader == nullptr) return TAMBRIL_LINK_FAILED;
  // Closing first keeps the rule that a handle has no region after any result but opened;
  // otherwise the earlier region would stay readable behind a failed call.
  if (path == nullptr) {
    reader->reader.close();
    return TAMBRIL_LINK_MISSING;
  }
  return toC(reader->reader.open(path));
}

tambril_link_open_result tambril_link_open_default(tambril_link_reader* reader) {
  if (reader == nullptr) return TAMBRIL_LINK_FAILED;
  return toC(reader->reader.openDefault());
}

void tambril_link_close(tambril_link_reader* reader) {
  if (reader != nullptr) reader->reader.close();
}

int tambril_link_is_open(const tambril_link_reader* reader) {
  return reader != nullptr && reader->reader.region() != nullptr ? 1 : 0;
}

const char* tambril_link_open_result_name(tambril_link_open_result result) {
  switch (result) {
    case TAMBRIL_LINK_OPENED:
      return "opened";
    case TAMBRIL_LINK_MISSING:
      return "missing";
    case TAMBRIL_LINK_TOO_SMALL:
      return "too-small";
    case TAMBRIL_LINK_FOREIGN_LAYOUT:
      return "foreign-layout";
    case TAMBRIL_LINK_FAILED:
      return "failed";
  }
  // Reached for a number outside the enumeration, such as 5, which C lets a caller pass. All the
  // names are string literals, so they stay valid and must not be freed.
  return "unknown";
}

// A NULL handle gives 0, the same answer as a bus not yet written.
uint32_t tambril_link_write_count(const tambril_link_reader* reader, int bus) {
  return reader != nullptr ? reader->reader.writeCount(bus) : 0;
}

tambril_link_read_result tambril_link_read_newest(tambril_link_reader* reader, int bus,
                                                  tambril_link_block* out) {
  // On this path the block is left untouched, so the caller must look at the result before reading
  // it.
  if (reader == nullptr || out == nullptr) return TAMBRIL_LINK_EMPTY;
  return toC(reader->reader.readNewest(bus, asSlot(out)));
}

// The handle is const here but not in tambril_link_read_newest, which has to update the count of
// skipped blocks. Looking at single slots leaves that count alone.
tambril_link_read_result tambril_link_read_slot(const tambril_link_reader* reader, int bus,
                                                int slot, tambril_link_block* out) {
  if (reader == nullptr || out == nullptr) return TAMBRIL_LINK_EMPTY;
  return toC(reader->reader.readSlot(bus, slot, asSlot(out)));
}

uint64_t tambril_link_lost_blocks(const tambril_link_reader* reader, int bus) {
  return reader != nullptr ? reader->reader.lostBlocks(bus) : 0;
}

tambril_link_timing tambril_link_get_timing(const tambril_link_reader* reader, int bus) {
  // The answer for a NULL handle: nothing measured, and an age of -1, since 0 would mean a block
  // stamped just now.
  tambril_link_timing timing = {0, 0.0, 0.0, -1};
  if (reader == nullptr) return timing;
  // Copied field by field, so LinkTiming need not match the C struct in layout, unlike a slot and
  // a block.
  const zqlcar::LinkTiming measured = reader->reader.timing(bus);
  timing.blocks = measured.blocks;
  timing.block_rate_hz = measured.blockRateHz;
  timing.frame_rate_hz = measured.frameRateHz;
  timing.age_ns = measured.ageNs;
  return timing;
}

int64_t tambril_link_block_age_ns(const tambril_link_block* block) {
  const std::uint64_t now = zqlcar::linkClockNs();
  // A zero on either side means that no time is known, and subtracting it would give a meaningless
  // age. With a stamp of 1000000 and a clock of 3500000 the result is 2500000, or 2.5 ms.
  if (block == nullptr || block->timestamp_ns == 0 || now == 0) return -1;
  return static_cast<std::int64_t>(now - block->timestamp_ns);
}

}  // extern "C"
