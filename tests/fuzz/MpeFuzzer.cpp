// The MPE-settings request on the test plug-in that declares MPE settings,
// from arbitrary settings, and on the carrier, which refuses every request:
// a refusal leaves the 64-byte record and the state untouched, a read fills
// a consistent record, and a write reads back as its clamped settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTarget.h"
#include "vst2/MpeRequest.h"

namespace zqlfuzz {
namespace {

using zql::vst2::MpeSettingsRecord;

// Turns one input into a request type, a settings record and starting parameter values, in that
// order, and puts the same type and record to two plug-ins. The work sits in request: it snapshots
// the plug-in, sends a copy of the record and sorts the outcome into refused, read or write. The
// write branch sends a second request, a read, to learn what was stored. The record as sent stays
// const throughout and is what the results are compared with.
constexpr std::int32_t kRecordBytes = sizeof(MpeSettingsRecord);

bool sameBytes(const MpeSettingsRecord& a, const MpeSettingsRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void requireConsistentRead(const MpeSettingsRecord& r, const MpeSettingsRecord& sent) {
  // The size may be larger than the record, since such a request is served too; a read hands it
  // back as it came.
  require(r.size == sent.size, "a read changed the record size");
  require(r.filled == 1, "a read did not fill the record");
  require(r.enabled == 0 || r.enabled == 1, "enabled is not 0 or 1");
  if (r.upperZone == 1) {
    require(r.lastMemberChannel == 14 && r.firstMemberChannel >= 0 && r.firstMemberChannel <= 14,
            "upper zone channels wrong");
  } else {
    require(r.upperZone == 0, "upperZone is not 0 or 1");
    require(r.firstMemberChannel == 1 && r.lastMemberChannel >= 1 && r.lastMemberChannel <= 15,
            "lower zone channels wrong");
  }
  for (std::uint8_t b : r.reserved) require(b == 0, "reserved bytes not cleared");
}

void requireReadsBackAs(zql::Plugin& plugin, const MpeSettingsRecord& written) {
  const auto back = std::make_unique<MpeSettingsRecord>();
  back->size = kRecordBytes;
  require(zql::vst2::handleMpeRequest(plugin, zql::vst2::kMpeRead, back.get()) == 1,
          "read after write refused");
  // Only exactly 1 selects the upper zone. A 2 counts as the lower zone and reads back as 0.
  const bool upper = written.upperZone == 1;
  // The upper zone ends at channel 14, so a first channel of 10 gives 15 - 10 = 5 members, 10 to
  // 14. The subtraction is done in 64 bits because 15 minus the lowest 32-bit value would
  // overflow. A first channel of 20 gives -5, which clamps to one member and reads back as channel
  // 14.
  const std::int64_t members = upper ? 15 - std::int64_t{written.firstMemberChannel}
                                     : std::int64_t{written.lastMemberChannel};
  const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(members, 1, 15));
  require(back->enabled == (written.enabled != 0 ? 1 : 0), "enable did not read back");
  require(back->upperZone == (upper ? 1 : 0), "zone did not read back");
  require(back->firstMemberChannel == (upper ? 15 - n : 1) &&
              back->lastMemberChannel == (upper ? 14 : n),
          "member channels did not read back");
  require(back->pitchBendRange == std::clamp(written.pitchBendRange, 0, 96),
          "pitch-bend range did not read back");
  const float active = plugin.getParameterPlain(plugin.mpeActiveParam);
  require(active == (written.enabled != 0 ? 1.0f : 0.0f), "MPE-active toggle did not follow");
}

void request(zql::Plugin& plugin, std::int32_t type, const MpeSettingsRecord& sent) {
  // The copy has a heap block of its own, exactly one record long, and sent stays as the reference
  // for the comparisons below.
  const auto record = std::make_unique<MpeSettingsRecord>(sent);
  const Snapshot before = Snapshot::of(plugin);
  const std::int32_t answer = zql::vst2::handleMpeRequest(plugin, type, record.get());
  requireCellsValid(plugin);
  // A negative mpeEnabledParam marks a plug-in without MPE settings. A size of 63 is refused,
  // while 64 and more are served.
  const bool served = plugin.mpeEnabledParam >= 0 && sent.size >= kRecordBytes &&
                      (type == zql::vst2::kMpeRead || type == zql::vst2::kMpeWrite);
  require(answer == (served ? 1 : 0), "served or refused the wrong request");
  if (!served) {
    require(sameBytes(*record, sent), "a refused request wrote the record");
    require(Snapshot::of(plugin) == before, "a refused request changed the state");
  } else if (type == zql::vst2::kMpeRead) {
    require(Snapshot::of(plugin) == before, "a read changed the state");
    requireConsistentRead(*record, sent);
  } else {
    require(sameBytes(*record, sent), "a write changed the record");
    requireReadsBackAs(plugin, sent);
  }
}

void fuzzOne(Instances& instances, FuzzInput& in) {
  const auto type = in.number<std::int32_t>();
  MpeSettingsRecord sent{};
  in.fill(sent);

  zql::Plugin& mpe = pluginOf(instances.fresh(Kind::Mpe));
  // The settings before the request, from the rest of the input.
  for (std::int32_t i = 0; i < mpe.numParameters() && !in.empty(); ++i) {
    // Byte 0 gives 0.0 and byte 255 gives 1.0. When the input runs out, the remaining parameters
    // keep the values they had.
    mpe.setParameterNormalized(i, in.byte() / 255.0f);
  }
  mpe.resetPending.store(false);
  request(mpe, type, sent);
  request(pluginOf(instances.fresh(Kind::Carrier)), type, sent);
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zqlfuzz::runInput<zqlfuzz::fuzzOne>(data, size);
}
