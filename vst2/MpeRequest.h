// The host platform's MPE-settings request: its 64-byte record and the
// conversion between that record and the plug-in's MPE settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/Plugin.h"

namespace zql::vst2 {

// effVendorSpecific index of the request, the characters M P E s.
constexpr std::int32_t kMpeRequestIndex = 0x4D504573;

enum MpeRequestType : std::int32_t { kMpeRead = 1, kMpeWrite = 2 };

// Channels are zero-based. Lower zone: master 0, members 1..n; upper zone:
// master 15, members 15-n..14.
struct MpeSettingsRecord {
  std::int32_t size;  // set by the host; at least 64
  std::int32_t filled;
  std::int32_t enabled;
  std::int32_t upperZone;
  std::int32_t firstMemberChannel;
  std::int32_t lastMemberChannel;
  std::int32_t pitchBendRange;
  std::uint8_t reserved[36];
};

static_assert(sizeof(MpeSettingsRecord) == 64);
static_assert(offsetof(MpeSettingsRecord, size) == 0);
static_assert(offsetof(MpeSettingsRecord, filled) == 4);
static_assert(offsetof(MpeSettingsRecord, enabled) == 8);
static_assert(offsetof(MpeSettingsRecord, upperZone) == 12);
static_assert(offsetof(MpeSettingsRecord, firstMemberChannel) == 16);
static_assert(offsetof(MpeSettingsRecord, lastMemberChannel) == 20);
static_assert(offsetof(MpeSettingsRecord, pitchBendRange) == 24);
static_assert(offsetof(MpeSettingsRecord, reserved) == 28);

// 1 when served, 0 when refused (record untouched). record points to an
// MpeSettingsRecord in host memory.
std::int32_t handleMpeRequest(zql::Plugin& plugin, std::int32_t type, void* record);

}  // namespace zql::vst2
