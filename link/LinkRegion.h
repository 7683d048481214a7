// The shared-memory region through which the carrier send hands its
// conditioned audio to the vocoder: four buses, each a ring of eight slots.
// The layout is the contract with the reader, fixed to the byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zqlcar {

constexpr std::uint32_t kLinkMagic = 0x54435232;  // 'TCR2'
constexpr std::uint32_t kLinkVersion = 2;
constexpr int kLinkBusCount = 4;
constexpr int kLinkSlotCount = 8;
constexpr int kLinkMaxFrames = 2048;
constexpr const char* kLinkPrimaryPath = "/dev/shm/quorlab_tambril_link_v1";
constexpr const char* kLinkFallbackPath = "/tmp/quorlab_tambril_link_v1";

struct LinkSlot {
  std::uint32_t sequence;  // 0 never written; 2w+1 writing; 2w+2 complete
  std::int32_t frameCount;
  std::uint32_t playing;
  std::uint32_t hasTimeInfo;
  double samplePosition;
  std::uint64_t timestampNs;  // CLOCK_MONOTONIC
  float peak;
  std::uint8_t reserved0[4];
  float left[kLinkMaxFrames];
  float right[kLinkMaxFrames];
  std::uint8_t reserved1[24];
};

struct LinkBus {
  std::uint32_t writeCount;
  std::uint8_t reserved[60];
  LinkSlot slots[kLinkSlotCount];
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

// The process-wide mapping of the region, opened on first use and kept
// until the process ends. Null when no region can be had.
LinkRegion* openLinkRegion();

// Publishes one block on a bus (busNumber counts from 1) and returns its
// peak. left and right may be the same samples.
float publishBlock(LinkRegion* link, std::int32_t busNumber, const float* left, const float* right,
                   std::int32_t frames, bool hasTimeInfo, bool playing, double samplePosition);

namespace detail {
// Opens, sizes, maps and claims the first usable file of the candidates,
// without touching the process-wide mapping. Null when none can be used.
LinkRegion* mapLinkRegion(const char* const* paths, std::size_t pathCount);
// openLinkRegion over other candidates; shares the process-wide mapping.
LinkRegion* openLinkRegionFrom(const char* const* paths, std::size_t pathCount);
// Forgets the process-wide mapping (tests only; the mapping stays in place).
void forgetLinkRegionForTesting();
}  // namespace detail

}  // namespace zqlcar
