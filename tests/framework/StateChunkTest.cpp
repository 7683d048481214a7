/*
 * Loads state chunks, some written by hand with ChunkBytes and some by buildChunk, and checks the
 * cells, the reports and the answer of loadChunk. A chunk is the letters ZQLP, a version, an entry
 * count, the entries and a length-prefixed extra block, which the loader can do without. An entry
 * is a length byte, the id, the plain value and, from version 2 on, the normalized value; it finds
 * its parameter by id. A cut header or entry gives 0 and changes nothing. An accepted chunk gives
 * 1, reports the applied values to the plug-in and raises resetPending, without calling the host.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Plugin.h"
#include "tests/framework/DeclaredPlugins.h"
#include "tests/support/TestPlugins.h"

namespace {

using zqltest::Changed;
using zqltest::floatParam;
using zqltest::ListPlugin;
using zqltest::MpePlugin;
using zqltest::SimplePlugin;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Writes chunks byte by byte, little-endian, whatever the machine.
struct ChunkBytes {
  ChunkBytes& header(std::uint32_t version, std::uint32_t count) {
    // Assigning replaces whatever was there, so header has to come first in a chain.
    bytes = {'Z', 'Q', 'L', 'P'};
    return u32(version).u32(count);
  }
  ChunkBytes& u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(value >> shift));
    return *this;
  }
  // Keeps the exact bits, NaN included: 6.0f is 0x40C00000 and is written as 00 00 C0 40.
  ChunkBytes& f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
  ChunkBytes& raw(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  // This is the version 1 form; in a version 2 chunk it leaves the entry four bytes short, which
  // one of the rejected cases uses. The length takes a single byte, so an id given here must stay
  // within 255 bytes.
  ChunkBytes& entry(std::string_view id, float plain) {
    bytes.push_back(static_cast<std::uint8_t>(id.size()));
    return raw(id).f32(plain);
  }
  ChunkBytes& entry(std::string_view id, float plain, float normalized) {
    return entry(id, plain).f32(normalized);
  }
  Bytes bytes;
};

std::vector<float> cells(const zql::Plugin& plugin) {
  std::vector<float> out;
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    out.push_back(plugin.getParameterNormalized(i));
  }
  return out;
}

// Saves `saved` as its extra bytes and records every extra block it is given.
class ExtraPlugin final : public zqltest::RecordingPlugin {
 public:
  ExtraPlugin() { addParameter(floatParam("gain", -12.0f, 18.0f, 0.0f)); }
  void saveExtraState(Bytes& out) override { out.insert(out.end(), saved.begin(), saved.end()); }
  void loadExtraState(const std::uint8_t* data, std::size_t size) override {
    // Copies the bytes, so loads does not depend on the caller's buffer.
    loads.emplace_back(data, data + size);
  }
  Bytes saved;
  std::vector<Bytes> loads;
};

TEST(StateChunk, RoundTripRestoresEveryCellBitForBit) {
  // Values whose plain form does not map back to the same normalized value.
  const std::vector<float> normalized = {0.123456789f, 0.7f, 0.2f, 0.3333f,
                                         0.999f,       0.3f, 0.9f, 0.0001f};
  auto source = std::make_unique<zqltest::CarrierLikePlugin>();
  std::vector<Changed> expected;
  for (std::int32_t i = 0; i < source->numParameters(); ++i) {
    source->setParameterNormalized(i, normalized[static_cast<std::size_t>(i)]);
    expected.push_back({static_cast<std::uint32_t>(i), source->getParameterPlain(i)});
  }
  // buildChunk returns a reference to the plug-in's own buffer; this copy is independent of it.
  const Bytes chunk = source->buildChunk();

  auto target = std::make_unique<zqltest::CarrierLikePlugin>();
  target->attach();
  // A value other than the initial 0, so that a load which reset the program would be noticed.
  target->currentProgram = 2;
  ASSERT_EQ(target->loadChunk(chunk.data(), chunk.size()), 1);

  for (std::int32_t i = 0; i < target->numParameters(); ++i) {
    // Comparing bits is stricter than ==, which treats 0 and -0 as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(target->getParameterNormalized(i)),
              std::bit_cast<std::uint32_t>(normalized[static_cast<std::size_t>(i)]))
        << "index " << i;
  }
  EXPECT_EQ(target->changed, expected);
  EXPECT_TRUE(target->recorder.calls.empty());
  EXPECT_EQ(target->currentProgram, 2);
  EXPECT_TRUE(target->resetPending.load());
}

TEST(StateChunk, LayoutAtDefaults) {
  auto plugin = std::make_unique<zqltest::CarrierLikePlugin>();
  const Bytes& chunk = plugin->buildChunk();
  // 12 header bytes, 8 entries of 9 bytes plus 31 bytes of ids in total, and 4 for the extra
  // length: 12 + 72 + 31 + 4 = 119.
  ASSERT_EQ(chunk.size(), 119u);
  // Version 2, count 8, then the first entry: id length 4, "gain", plain 0 and normalized 0.4,
  // whose bits 0x3ECCCCCD are stored low byte first.
  const Bytes head = {'Z', 'Q', 'L', 'P', 2,    0,    0,    0,    8,    0,    0,    0,   4,
                      'g', 'a', 'i', 'n', 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCC, 0xCC, 0x3E};
  EXPECT_EQ(Bytes(chunk.begin(), chunk.begin() + 25), head);
  EXPECT_EQ(Bytes(chunk.end() - 4, chunk.end()), Bytes(4, 0));  // no extra bytes
  // The reference taken above names this same buffer, so each build overwrites the previous
  // result.
  EXPECT_EQ(&plugin->buildChunk(), &plugin->chunk);
  EXPECT_EQ(plugin->chunk.size(), 119u);  // rebuilt, not appended
}

// cells lists the complete parameter set, while changed lists just the applied entries. The
// reported plain value is read back from the cell, so a kept 0.500012 reports about 3.00036 and
// not the chunk's 3.
struct LoadCase {
  const char* name;
  Bytes chunk;
  std::vector<float> cells;
  std::vector<Changed> changed;
};

// Defaults: gain 0 (0.4), bus 1 (1/3), mon 1, meter 0, amount 25 (0.25).
TEST(StateChunk, AcceptedChunks) {
  const float third = 1.0f / 3.0f;
  // The normalized value is used if it lies in 0..1 and maps back to the plain one; otherwise the
  // plain value is mapped. 0.45 on the meter is 3.15, which rounds to 3 and agrees, so the cell
  // keeps 0.45 instead of 3/7. 0.9 on gain would be 15 rather than 3, so plain 3 decides and gives
  // 15/30 = 0.5.
  const std::vector<LoadCase> cases = {
      {"version 1 takes plain values",
       ChunkBytes().header(1, 2).entry("gain", 6).entry("meter", 3).bytes,
       {0.6f, third, 1.0f, 3.0f / 7.0f, 0.25f},
       {{0, 6.0f}, {3, 3.0f}}},
      {"versions above 2 carry both floats",
       ChunkBytes().header(3, 2).entry("gain", 6, 0.6f).entry("meter", 3, 0.45f).bytes,
       {0.6f, third, 1.0f, 0.45f, 0.25f},
       {{0, 6.0f}, {3, 3.0f}}},
      {"unknown id is skipped",
       ChunkBytes().header(2, 2).entry("nope", 1, 1).entry("meter", 5, 5.0f / 7.0f).bytes,
       {0.4f, third, 1.0f, 5.0f / 7.0f, 0.25f},
       {{3, 5.0f}}},
      {"normalized above 1 gives way to plain",
       ChunkBytes().header(2, 1).entry("gain", 3, 1.5f).bytes,
       {0.5f, third, 1.0f, 0.0f, 0.25f},
       {{0, 3.0f}}},
      {"normalized that disagrees gives way to plain",
       ChunkBytes().header(2, 1).entry("gain", 3, 0.9f).bytes,
       {0.5f, third, 1.0f, 0.0f, 0.25f},
       {{0, 3.0f}}},
      // Tolerance at plain 3 is 0.0004: 0.500012 maps to 3.00036, 0.500015 to 3.00045.
      {"normalized within tolerance is kept",
       ChunkBytes().header(2, 1).entry("gain", 3, 0.500012f).bytes,
       {0.500012f, third, 1.0f, 0.0f, 0.25f},
       {{0, -12.0f + 0.500012f * 30.0f}}},
      {"normalized beyond tolerance gives way to plain",
       ChunkBytes().header(2, 1).entry("gain", 3, 0.500015f).bytes,
       {0.5f, third, 1.0f, 0.0f, 0.25f},
       {{0, 3.0f}}},
      {"NaN normalized gives way to plain",
       ChunkBytes().header(2, 1).entry("gain", 6, kNaN).bytes,
       {0.6f, third, 1.0f, 0.0f, 0.25f},
       {{0, 6.0f}}},
      {"NaN plain without usable normalized is skipped",
       ChunkBytes()
           .header(2, 3)
           .entry("gain", kNaN, kNaN)
           .entry("mon", kNaN, 1.5f)
           .entry("meter", 5, kNaN)
           .bytes,
       {0.4f, third, 1.0f, 5.0f / 7.0f, 0.25f},
       {{3, 5.0f}}},
      {"count 0", ChunkBytes().header(2, 0).bytes, {0.4f, third, 1.0f, 0.0f, 0.25f}, {}},
  };
  for (const LoadCase& c : cases) {
    auto plugin = std::make_unique<SimplePlugin>();
    plugin->attach();
    // An unknown id or an unusable value costs that entry alone; the chunk is still accepted.
    EXPECT_EQ(plugin->loadChunk(c.chunk.data(), c.chunk.size()), 1) << c.name;
    EXPECT_EQ(cells(*plugin), c.cells) << c.name;
    EXPECT_EQ(plugin->changed, c.changed) << c.name;
    EXPECT_TRUE(plugin->recorder.calls.empty()) << c.name;
    EXPECT_TRUE(plugin->resetPending.load()) << c.name;
  }
}

TEST(StateChunk, RejectedChunksChangeNothing) {
  // A bare header with count 0 is 12 bytes and is accepted, so dropping one byte from it tests the
  // lower size limit.
  const Bytes empty = ChunkBytes().header(2, 0).bytes;
  Bytes badMagic = empty;
  badMagic[3] = 'Q';
  // The four cut chunks begin with a complete gain entry, so a loader that applied entries while
  // reading them would leave gain at 0.6. The sv suffix in the last case keeps the two zero bytes,
  // where a plain literal would end at the first.
  const struct {
    const char* name;
    Bytes chunk;
  } cases[] = {
      {"shorter than the header", Bytes(empty.begin(), empty.end() - 1)},
      {"bad magic", badMagic},
      {"count 3 with two complete entries",
       ChunkBytes().header(2, 3).entry("gain", 6, 0.6f).entry("meter", 3, 3.0f / 7.0f).bytes},
      {"entry cut in its normalized value",
       ChunkBytes().header(2, 2).entry("gain", 6, 0.6f).entry("meter", 3).bytes},
      {"entry cut in its id", ChunkBytes().header(2, 2).entry("gain", 6, 0.6f).raw("\x05me").bytes},
      {"version 1 entry cut in its plain value",
       ChunkBytes().header(1, 2).entry("gain", 6).raw("\x04gain\x00\x00"sv).bytes},
  };
  const std::vector<float> defaults = cells(*std::make_unique<SimplePlugin>());
  for (const auto& c : cases) {
    auto plugin = std::make_unique<SimplePlugin>();
    EXPECT_EQ(plugin->loadChunk(c.chunk.data(), c.chunk.size()), 0) << c.name;
    EXPECT_EQ(cells(*plugin), defaults) << c.name;
    EXPECT_TRUE(plugin->changed.empty()) << c.name;
    EXPECT_FALSE(plugin->resetPending.load()) << c.name;
  }
  auto plugin = std::make_unique<SimplePlugin>();
  // A null pointer is refused even though the size claims room for a header.
  EXPECT_EQ(plugin->loadChunk(nullptr, 64), 0);
  EXPECT_FALSE(plugin->resetPending.load());
}

TEST(StateChunk, ExtraBlock) {
  auto source = std::make_unique<ExtraPlugin>();
  source->saved = {1, 2, 3};
  const Bytes chunk = source->buildChunk();
  // The length 3 takes four bytes, low byte first, and the block follows: 4 + 3 = 7.
  EXPECT_EQ(Bytes(chunk.end() - 7, chunk.end()), (Bytes{3, 0, 0, 0, 1, 2, 3}));
  auto target = std::make_unique<ExtraPlugin>();
  EXPECT_EQ(target->loadChunk(chunk.data(), chunk.size()), 1);
  EXPECT_EQ(target->loads, std::vector<Bytes>{source->saved});

  // A damaged tail does not reject the chunk: the gain entry still loads and the answer is 1.
  // loadExtraState runs just when a non-zero length fits in what remains, so a claim of 5 with two
  // bytes left is dropped whole.
  const struct {
    const char* name;
    Bytes tail;  // after the one entry
    std::vector<Bytes> loads;
  } cases[] = {
      {"exact", {2, 0, 0, 0, 7, 8}, {{7, 8}}},
      {"bytes past the block are ignored", {1, 0, 0, 0, 7, 8}, {{7}}},
      {"claims more than remain", {5, 0, 0, 0, 7, 8}, {}},
      {"empty", {0, 0, 0, 0}, {}},
      {"length cut short", {2, 0}, {}},
      {"missing", {}, {}},
  };
  for (const auto& c : cases) {
    Bytes bytes = ChunkBytes().header(2, 1).entry("gain", 6, 0.6f).bytes;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    auto plugin = std::make_unique<ExtraPlugin>();
    EXPECT_EQ(plugin->loadChunk(bytes.data(), bytes.size()), 1) << c.name;
    EXPECT_EQ(plugin->getParameterNormalized(0), 0.6f) << c.name;
    EXPECT_EQ(plugin->loads, c.loads) << c.name;
  }
}

TEST(StateChunk, LongIdIsCutTo255Bytes) {
  const std::string longId(300, 'x');
  const std::string cutId(255, 'x');
  auto source = std::make_unique<ListPlugin>(std::vector{floatParam(longId.c_str(), 0, 1, 0)});
  source->setParameterNormalized(0, 0.75f);
  const Bytes chunk = source->buildChunk();
  ASSERT_EQ(chunk.size(), 12u + 1 + 255 + 8 + 4);
  // The first byte after the 12-byte header is the id length, here at the largest value a byte
  // holds.
  EXPECT_EQ(chunk[12], 255);
  EXPECT_EQ(std::string(chunk.begin() + 13, chunk.begin() + 13 + 255), cutId);

  // Matches only the parameter whose whole id is the 255 bytes.
  auto target = std::make_unique<ListPlugin>(
      std::vector{floatParam(longId.c_str(), 0, 1, 0), floatParam(cutId.c_str(), 0, 1, 0)});
  EXPECT_EQ(target->loadChunk(chunk.data(), chunk.size()), 1);
  // The 300-byte id comes first in the list yet stays at 0, so ids are compared at full length and
  // not by their first 255 bytes.
  EXPECT_EQ(cells(*target), (std::vector<float>{0.0f, 0.75f}));
}

TEST(StateChunk, DuplicateIdsGoToTheFirstParameter) {
  auto plugin = std::make_unique<ListPlugin>(
      std::vector{floatParam("dup", 0, 1, 0), floatParam("dup", 0, 1, 0)});
  const Bytes chunk =
      ChunkBytes().header(2, 2).entry("dup", 0.2f, 0.2f).entry("dup", 0.7f, 0.7f).bytes;
  EXPECT_EQ(plugin->loadChunk(chunk.data(), chunk.size()), 1);
  // Both entries find index 0, so the later 0.7 wins there and the second parameter keeps its
  // default; both stores are reported.
  EXPECT_EQ(cells(*plugin), (std::vector<float>{0.7f, 0.0f}));
  EXPECT_EQ(plugin->changed, (std::vector<Changed>{{0, 0.2f}, {0, 0.7f}}));
}

// The chunk switches both toggles off before the targets; the mask is taken first.
TEST(StateChunk, ProtectedParametersKeepTheirValues) {
  const Bytes chunk = ChunkBytes()
                          .header(2, 6)
                          .entry("active", 0, 0)
                          .entry("protect", 0, 0)
                          .entry("a", 0.5f, 0.5f)
                          .entry("b", 0.5f, 0.5f)
                          .entry("c", 0.5f, 0.5f)
                          .entry("d", 0.5f, 0.5f)
                          .bytes;
  // a is protected by the MPE toggle, b by protect, c by either and d by neither. A protected
  // target keeps its 0, and the others take the chunk's 0.5.
  const struct {
    const char* name;
    bool mpeActive;
    bool protect;
    std::vector<float> targets;  // a, b, c, d
  } cases[] = {
      {"mpe active", true, false, {0.0f, 0.5f, 0.0f, 0.5f}},
      {"protect", false, true, {0.5f, 0.0f, 0.0f, 0.5f}},
  };
  for (const auto& c : cases) {
    auto plugin = std::make_unique<MpePlugin>();
    // The toggles must be set before the load, because their values at that moment decide the
    // mask.
    plugin->setParameterPlain(MpePlugin::kActive, c.mpeActive ? 1.0f : 0.0f);
    plugin->setParameterPlain(MpePlugin::kProtect, c.protect ? 1.0f : 0.0f);
    EXPECT_EQ(plugin->loadChunk(chunk.data(), chunk.size()), 1) << c.name;
    const std::vector<float> all = cells(*plugin);
    // kMpeOnly is the index of a, and the four targets are the last parameters, so the slice runs
    // to the end.
    EXPECT_EQ(std::vector<float>(all.begin() + MpePlugin::kMpeOnly, all.end()), c.targets)
        << c.name;
    // The toggles are not protected themselves, so the chunk's 0 reaches them.
    EXPECT_EQ(all[MpePlugin::kActive], 0.0f) << c.name;
    EXPECT_EQ(all[MpePlugin::kProtect], 0.0f) << c.name;
  }
}

}  // namespace
