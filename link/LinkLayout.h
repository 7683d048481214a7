// The shared-memory region through which the carrier send hands its
// conditioned audio to the vocoder: the whole contract between the two,
// fixed to the byte. Plain records, little-endian, natural alignment.
//
// The file: /dev/shm/quorlab_tambril_link_v1, or /tmp/quorlab_tambril_link_v1
// when the first cannot be opened; at least 526656 bytes, made with
// permissions 0600, so that only processes of one user share it; never
// removed or shrunk. Either side may create it: a zero-filled file is claimed
// by a compare-and-swap of magic from 0, then of version from 0.
//
// The writer, per block on a bus: load writeCount w (acquire); store 2w + 1
// into the sequence of slot w % 8, then a full fence; store the samples and
// the other fields; store 2w + 2 into sequence (release); store w + 1 into
// writeCount (release).
//
// Reader rules:
// - Only a region whose magic and version read kLinkMagic and kLinkVersion
//   has this layout. A reader never writes to it (it maps it read-only).
// - Load writeCount c (acquire). When c > 0 the newest complete block is in
//   slot (c - 1) % 8, whose sequence reads 2c until the slot is rewritten
//   eight writes later.
// - Load the slot's sequence (acquire): it must be even and non-zero (odd:
//   a write is in progress). Copy the slot, issue an acquire fence and load
//   the sequence again: the copy is consistent only when it is unchanged.
//   Otherwise try again, a bounded number of times.
// - The slots of a bus hold its last eight blocks; sequence / 2 orders them.
//   A reader that falls behind loses blocks, which writeCount tells.
// - timestampNs grows from block to block and compares with CLOCK_MONOTONIC
//   of any process on the machine: with frameCount it gives the block rate,
//   the writer's sample rate and the age of a block.
// - The sequence of write 2^31 - 1 and of write 2^32 - 1 wraps to 0: a reader
//   that expects a given write (from writeCount) compares with its exact value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zqlcar {

constexpr std::uint32_t kLinkMagic = 0x54435232;  // 'TCR2', the 'T' in the top byte
constexpr std::uint32_t kLinkVersion = 2;
constexpr int kLinkBusCount = 4;  // bus index 0 is "Bus 1"
constexpr int kLinkSlotCount = 8;
constexpr int kLinkMaxFrames = 2048;
constexpr const char* kLinkPrimaryPath = "/dev/shm/quorlab_tambril_link_v1";
constexpr const char* kLinkFallbackPath = "/tmp/quorlab_tambril_link_v1";

struct LinkSlot {
  std::uint32_t sequence;     // 0 never written; 2w + 1 while write w runs; 2w + 2 once complete
  std::int32_t frameCount;    // valid frames in left and right, 1 to kLinkMaxFrames
  std::uint32_t playing;      // 1 when the host transport was playing at the block start
  std::uint32_t hasTimeInfo;  // 1 when the host gave time information for the block
  double samplePosition;      // the host's sample position of the block start (0 without)
  std::uint64_t timestampNs;  // CLOCK_MONOTONIC when the block was complete; 0 if unknown
  float peak;                 // largest magnitude of the block's samples, both channels
  std::uint8_t reserved0[4];
  float left[kLinkMaxFrames];  // entries from frameCount on are stale
  float right[kLinkMaxFrames];
  std::uint8_t reserved1[24];
};

struct LinkBus {
  std::uint32_t writeCount;  // blocks completely published, modulo 2^32
  std::uint8_t reserved[60];
  LinkSlot slots[kLinkSlotCount];  // write w goes to slot w % kLinkSlotCount
};

struct LinkRegion {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint8_t reserved[56];
  LinkBus buses[kLinkBusCount];
};

static_assert(offsetof(LinkSlot, sequence) == 0);
static_assert(offsetof(LinkSlot, frameCount) == 4);
static_assert(offsetof(LinkSlot, playing) == 8);
static_assert(offsetof(LinkSlot, hasTimeInfo) == 12);
static_assert(offsetof(LinkSlot, samplePosition) == 16);
static_assert(offsetof(LinkSlot, timestampNs) == 24);
static_assert(offsetof(LinkSlot, peak) == 32);
static_assert(offsetof(LinkSlot, left) == 40);
static_assert(offsetof(LinkSlot, right) == 40 + 8192);
static_assert(offsetof(LinkSlot, reserved1) == 16424);
static_assert(sizeof(LinkSlot) == 16448);
static_assert(offsetof(LinkBus, writeCount) == 0);
static_assert(offsetof(LinkBus, slots) == 64);
static_assert(sizeof(LinkBus) == 131648);
static_assert(offsetof(LinkRegion, magic) == 0);
static_assert(offsetof(LinkRegion, version) == 4);
static_assert(offsetof(LinkRegion, buses) == 64);
static_assert(sizeof(LinkRegion) == 526656);
constexpr std::size_t kLinkRegionBytes = sizeof(LinkRegion);

}  // namespace zqlcar
