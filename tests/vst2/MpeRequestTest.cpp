/*
 * Checks the request by which a host reads or writes a plug-in's MPE settings through a fixed
 * record of 64 bytes. A read turns the stored zone and member count into first and last channels;
 * a write turns channels back into a member count, clamps it and stores it in the parameters. Each
 * test presets a buffer, calls handleMpeRequest, then compares the record, the parameters or the
 * recorded host calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tests/support/TestPlugins.h"
#include "vst2/MpeRequest.h"

namespace {

using zql::vst2::handleMpeRequest;
using zql::vst2::kMpeRead;
using zql::vst2::kMpeWrite;
using zql::vst2::MpeSettingsRecord;
using zqltest::HostCall;
using zqltest::MpePlugin;

// A record inside a larger host buffer, every byte set to a pattern first.
struct HostBuffer {
  // The size goes in after the pattern, over the first four bytes, where the record keeps its size
  // field.
  explicit HostBuffer(std::int32_t size) {
    std::memset(bytes, 0x5A, sizeof(bytes));
    std::memcpy(bytes, &size, sizeof(size));
  }
  MpeSettingsRecord& record() { return *reinterpret_cast<MpeSettingsRecord*>(bytes); }
  // Aligned so that record() may view the bytes as the struct. The 16 bytes beyond the record's 64
  // reveal a write past its end.
  alignas(MpeSettingsRecord) unsigned char bytes[80];
};

// A request is refused with 0 when the plug-in has no MPE settings, the size is below 64 or the
// type is neither read nor write. Nothing may change then: not the buffer, the parameters or the
// host.
TEST(MpeRequest, RefusalsLeaveTheRecordAlone) {
  const struct {
    const char* name;
    bool hasMpeSettings;
    std::int32_t type;
    std::int32_t size;
  } cases[] = {
      {"no MPE settings, read", false, kMpeRead, 64},
      {"no MPE settings, write", false, kMpeWrite, 64},
      {"size 63, read", true, kMpeRead, 63},
      {"size 63, write", true, kMpeWrite, 63},
      {"type 3", true, 3, 64},
      {"type 0", true, 0, 64},
  };
  for (const auto& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    plugin->attach();
    // An enabled parameter index of -1 is how a plug-in says that it has no MPE settings.
    if (!c.hasMpeSettings) plugin->mpeEnabledParam = -1;
    HostBuffer buffer(c.size);
    const HostBuffer untouched = buffer;
    EXPECT_EQ(handleMpeRequest(*plugin, c.type, buffer.bytes), 0) << c.name;
    EXPECT_EQ(std::memcmp(buffer.bytes, untouched.bytes, sizeof(buffer.bytes)), 0) << c.name;
    EXPECT_TRUE(plugin->changed.empty()) << c.name;
    EXPECT_TRUE(plugin->recorder.calls.empty()) << c.name;
  }
  auto plugin = std::make_unique<MpePlugin>();
  EXPECT_EQ(handleMpeRequest(*plugin, kMpeRead, nullptr), 0);
}

// A lower zone starts at channel 1 and ends at the member count; an upper zone ends at 14 and
// starts at 15 minus the count, so 5 members give 10 to 14. Counts are held to 1 to 15, which
// turns 16 into channels 0 to 14.
TEST(MpeRequest, ReadDescribesTheZoneByItsChannels) {
  const struct {
    const char* name;
    float enabled, zone, members, bend;
    std::int32_t upperZone, first, last;
  } cases[] = {
      {"lower 15", 1, 0, 15, 48, 0, 1, 15},
      {"upper 15", 0, 1, 15, 2, 1, 0, 14},
      {"upper 5", 1, 1, 5, 12, 1, 10, 14},
      {"stored 0 is one member", 0, 0, 0, 0, 0, 1, 1},
      {"stored 16 is 15 members", 1, 1, 16, 100, 1, 0, 14},
  };
  for (const auto& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    plugin->setParameterPlain(MpePlugin::kEnabled, c.enabled);
    plugin->setParameterPlain(MpePlugin::kZone, c.zone);
    plugin->setParameterPlain(MpePlugin::kMembers, c.members);
    plugin->setParameterPlain(MpePlugin::kBend, c.bend);
    // A size above 64 is accepted and handed back unchanged, but only the first 64 bytes are
    // filled.
    HostBuffer buffer(80);
    ASSERT_EQ(handleMpeRequest(*plugin, kMpeRead, buffer.bytes), 1) << c.name;
    const MpeSettingsRecord& r = buffer.record();
    EXPECT_EQ(r.size, 80) << c.name;
    EXPECT_EQ(r.filled, 1) << c.name;
    EXPECT_EQ(r.enabled, c.enabled != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(r.upperZone, c.upperZone) << c.name;
    EXPECT_EQ(r.firstMemberChannel, c.first) << c.name;
    EXPECT_EQ(r.lastMemberChannel, c.last) << c.name;
    EXPECT_EQ(r.pitchBendRange, static_cast<std::int32_t>(c.bend)) << c.name;
    // Seven 32-bit fields take bytes 0 to 27; the rest of the record up to byte 63 must be
    // cleared.
    EXPECT_EQ(std::vector<unsigned char>(buffer.bytes + 28, buffer.bytes + 64),
              std::vector<unsigned char>(36, 0))
        << c.name;
    EXPECT_EQ(std::vector<unsigned char>(buffer.bytes + 64, buffer.bytes + 80),
              std::vector<unsigned char>(16, 0x5A))
        << c.name << ": wrote past the record";
  }
}

// An upper zone takes its count from the first channel alone, 15 - 10 = 5, and a lower zone from
// the last, so 20 is clamped to 15. Only upperZone 1 means upper, any nonzero enabled is on, and
// pitch bend is held to 0 to 96.
TEST(MpeRequest, WriteBuildsSettingsFromTheRecordAlone) {
  // 15 minus this value does not fit in 32 bits, so a plain subtraction would overflow before the
  // clamp to 15 members.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* name;
    std::int32_t enabled, upperZone, first, last, bend;
    float storedEnabled, storedZone, storedMembers, storedBend;
  } cases[] = {
      {"upper, first 10", 1, 1, 10, 14, 48, 1, 1, 5, 48},
      {"lower, last 0", 1, 0, 1, 0, 48, 1, 0, 1, 48},
      {"lower, last 20", 1, 0, 1, 20, 48, 1, 0, 15, 48},
      {"upperZone 2 is lower", 1, 2, 10, 7, 48, 1, 0, 7, 48},
      {"upper, first far below 0", 1, 1, kMin, 14, 48, 1, 1, 15, 48},
      {"pitch bend 200", 1, 0, 1, 15, 200, 1, 0, 15, 96},
      {"pitch bend -5", 1, 0, 1, 15, -5, 1, 0, 15, 0},
      {"enabled 7", 7, 0, 1, 15, 48, 1, 0, 15, 48},
      {"disabled", 0, 0, 1, 15, 48, 0, 0, 15, 48},
  };
  for (const auto& c : cases) {
    // Start from other settings, with the MPE-active toggle on.
    auto plugin = std::make_unique<MpePlugin>();
    // No row expects 3 members or a bend of 12, so a value left over from these settings would
    // show.
    plugin->setParameterPlain(MpePlugin::kEnabled, 1);
    plugin->setParameterPlain(MpePlugin::kZone, 1);
    plugin->setParameterPlain(MpePlugin::kMembers, 3);
    plugin->setParameterPlain(MpePlugin::kBend, 12);
    plugin->setParameterPlain(MpePlugin::kActive, 1);
    HostBuffer buffer(64);
    MpeSettingsRecord& r = buffer.record();
    r.enabled = c.enabled;
    r.upperZone = c.upperZone;
    r.firstMemberChannel = c.first;
    r.lastMemberChannel = c.last;
    r.pitchBendRange = c.bend;
    ASSERT_EQ(handleMpeRequest(*plugin, kMpeWrite, buffer.bytes), 1) << c.name;
    EXPECT_EQ(plugin->getParameterPlain(MpePlugin::kEnabled), c.storedEnabled) << c.name;
    EXPECT_EQ(plugin->getParameterPlain(MpePlugin::kZone), c.storedZone) << c.name;
    EXPECT_EQ(plugin->getParameterPlain(MpePlugin::kMembers), c.storedMembers) << c.name;
    EXPECT_EQ(plugin->getParameterPlain(MpePlugin::kBend), c.storedBend) << c.name;
    // The active toggle follows enabled both ways: the "disabled" row must switch it off again.
    EXPECT_EQ(plugin->getParameterPlain(MpePlugin::kActive), c.storedEnabled) << c.name;
  }
}

TEST(MpeRequest, EnablingSwitchesTheActiveToggleAndTellsTheHost) {
  auto plugin = std::make_unique<MpePlugin>();
  plugin->attach();
  HostBuffer buffer(64);
  MpeSettingsRecord& r = buffer.record();
  // firstMemberChannel keeps the fill pattern, which does no harm because a lower zone ignores it.
  r.enabled = 7;
  r.upperZone = 0;
  r.lastMemberChannel = 15;
  r.pitchBendRange = 48;
  ASSERT_EQ(handleMpeRequest(*plugin, kMpeWrite, buffer.bytes), 1);
  // Exactly two notifications, enabled before active, both with 1 although the record said 7;
  // zone, members and bend send none.
  EXPECT_EQ(plugin->recorder.calls,
            (std::vector<HostCall>{{HostCall::Automate, MpePlugin::kEnabled, 1.0f},
                                   {HostCall::Automate, MpePlugin::kActive, 1.0f}}));
}

}  // namespace
