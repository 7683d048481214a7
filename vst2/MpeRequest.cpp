/*
 * Serves reads and writes of the MPE settings through a record owned by the host. handleMpeRequest
 * refuses unfit requests before a helper runs; the helpers convert between a member count and the
 * first and last member channels of a zone.
 */
#include "vst2/MpeRequest.h"

#include <algorithm>
#include <cstring>

namespace zql::vst2 {
namespace {

constexpr std::int32_t kMinRecordSize = 64;
constexpr std::int32_t kUpperMasterChannel = 15;
constexpr std::int32_t kLastUpperMember = 14;
constexpr std::int32_t kFirstLowerMember = 1;

void readSettings(const Plugin& plugin, MpeSettingsRecord& record) {
  const MpeSettings settings = plugin.getMpeSettings();
  // Both channel bounds come from the clamped count: five members give channels 10 to 14 in the
  // upper zone and 1 to 5 in the lower.
  const std::int32_t members =
      std::clamp(settings.memberChannels, kMinMpeMemberChannels, kMaxMpeMemberChannels);
  const bool upper = settings.zone == 1;
  record.filled = 1;
  record.enabled = settings.enabled ? 1 : 0;
  record.upperZone = upper ? 1 : 0;
  record.firstMemberChannel = upper ? kUpperMasterChannel - members : kFirstLowerMember;
  record.lastMemberChannel = upper ? kLastUpperMember : members;
  record.pitchBendRange = settings.pitchBendRange;
  std::memset(record.reserved, 0, sizeof(record.reserved));
}

void writeSettings(Plugin& plugin, const MpeSettingsRecord& record) {
  MpeSettings settings;
  settings.enabled = record.enabled != 0;
  settings.zone = record.upperZone == 1 ? 1 : 0;
  // 64-bit so that 15 - first cannot overflow.
  const std::int64_t members = settings.zone == 1
                                   ? kUpperMasterChannel - std::int64_t{record.firstMemberChannel}
                                   : std::int64_t{record.lastMemberChannel};
  // The clamp comes before the narrowing, as the 64-bit difference may not fit in 32 bits.
  settings.memberChannels = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(members, kMinMpeMemberChannels, kMaxMpeMemberChannels));
  settings.pitchBendRange =
      std::clamp(record.pitchBendRange, kMinMpePitchBendRange, kMaxMpePitchBendRange);
  plugin.setMpeSettings(settings);
  plugin.setParameterPlainNotify(plugin.mpeActiveParam, settings.enabled ? 1.0f : 0.0f);
}

}  // namespace

std::int32_t handleMpeRequest(zql::Plugin& plugin, std::int32_t type, void* record) {
  if (record == nullptr || plugin.mpeEnabledParam < 0) return 0;
  auto& settings = *static_cast<MpeSettingsRecord*>(record);
  // A smaller record would be accessed past its end; a larger one is accepted, but only its first
  // 64 bytes are used.
  if (settings.size < kMinRecordSize) return 0;
  switch (type) {
    case kMpeRead:
      readSettings(plugin, settings);
      return 1;
    case kMpeWrite:
      writeSettings(plugin, settings);
      return 1;
    default:
      return 0;
  }
}

}  // namespace zql::vst2
