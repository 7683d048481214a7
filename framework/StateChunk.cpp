// The state chunk: every parameter by id with its plain and normalized
// value, then the plug-in's extra bytes. Little-endian on every machine.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "framework/Plugin.h"

namespace zql {
namespace {

// A chunk holds these four bytes, the version and the entry count, then the entries, then a 32-bit
// length and that many extra bytes. The first three make up kHeaderBytes: 4 + 4 + 4 = 12.
constexpr std::uint8_t kMagic[4] = {'Z', 'Q', 'L', 'P'};
constexpr std::uint32_t kVersion = 2;
// Entries of a lower version hold the plain value alone, which changes where the next entry
// starts.
constexpr std::uint32_t kFirstVersionWithNormalized = 2;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kFieldBytes = 4;
// An id's length is stored in one byte, so 255 is the longest that fits.
constexpr std::size_t kMaxIdBytes = 255;
constexpr float kTolerance = 0.0001f;

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Shifting puts the low byte first whatever the machine's own order: 2 becomes 02 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void appendFloat(std::vector<std::uint8_t>& out, float value) {
  appendU32(out, std::bit_cast<std::uint32_t>(value));
}

std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float readFloat(const std::uint8_t* p) { return std::bit_cast<float>(readU32(p)); }

struct Entry {
  // Points into the chunk being read, without a terminating NUL: use it with idLength and while
  // that buffer lives.
  const std::uint8_t* id;
  std::size_t idLength;
  float plain;
  bool hasNormalized;
  float normalized;
};

// Walks the entries of a chunk whose header has been checked.
class EntryReader {
 public:
  EntryReader(const std::uint8_t* data, std::size_t size, std::uint32_t version)
      : data(data), size(size), withNormalized(version >= kFirstVersionWithNormalized) {}

  // False when the entry at the current position does not fit.
  bool next(Entry& entry) {
    if (position >= size) return false;
    const std::size_t idLength = data[position];
    const std::size_t floats = withNormalized ? 2 : 1;
    const std::size_t length = 1 + idLength + floats * kFieldBytes;
    // position is below size here, so the subtraction cannot wrap. With a four-byte id an entry
    // takes 1 + 4 + 8 = 13 bytes, or 9 without the normalized value.
    if (size - position < length) return false;
    const std::uint8_t* id = data + position + 1;
    entry.id = id;
    entry.idLength = idLength;
    entry.plain = readFloat(id + idLength);
    entry.hasNormalized = withNormalized;
    entry.normalized = withNormalized ? readFloat(id + idLength + kFieldBytes) : 0.0f;
    position += length;
    return true;
  }

  std::size_t offset() const { return position; }

 private:
  const std::uint8_t* data;
  std::size_t size;
  bool withNormalized;
  std::size_t position = kHeaderBytes;
};

// The stored normalized value counts when it reproduces the stored plain one.
bool normalizedAgrees(const ParameterInfo& info, const Entry& entry) {
  // The range test is negated so that a NaN is refused too.
  if (!entry.hasNormalized || !(entry.normalized >= 0.0f && entry.normalized <= 1.0f)) {
    return false;
  }
  const float difference = std::fabs(info.toPlain(entry.normalized) - entry.plain);
  // The margin grows with the value: 0.0001 at a plain value of 0, about 0.1 at 1000.
  return difference <= (std::fabs(entry.plain) + 1.0f) * kTolerance;
}

}  // namespace

const std::vector<std::uint8_t>& Plugin::buildChunk() {
  // The buffer is a member that each call refills, so the returned reference shows the latest
  // chunk, not a snapshot.
  chunk.clear();
  for (const std::uint8_t byte : kMagic) chunk.push_back(byte);
  appendU32(chunk, kVersion);
  appendU32(chunk, static_cast<std::uint32_t>(parameters.size()));
  for (std::int32_t i = 0; i < numParameters(); ++i) {
    const std::string& id = parameters[static_cast<std::size_t>(i)].id;
    const std::size_t idLength = std::min(id.size(), kMaxIdBytes);
    chunk.push_back(static_cast<std::uint8_t>(idLength));
    chunk.insert(chunk.end(), id.begin(), id.begin() + static_cast<std::ptrdiff_t>(idLength));
    appendFloat(chunk, getParameterPlain(i));
    appendFloat(chunk, getParameterNormalized(i));
  }
  std::vector<std::uint8_t> extra;
  saveExtraState(extra);
  // The length is written even when there are no extra bytes; loadChunk takes 0 as nothing to
  // load.
  appendU32(chunk, static_cast<std::uint32_t>(extra.size()));
  chunk.insert(chunk.end(), extra.begin(), extra.end());
  return chunk;
}

std::int32_t Plugin::loadChunk(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
    return 0;
  }
  const std::uint32_t version = readU32(data + 4);
  const std::uint32_t count = readU32(data + 8);

  // Nothing changes unless every entry fits.
  EntryReader check(data, size, version);
  Entry entry{};
  // A huge count cannot run past the data: the first entry that does not fit ends the load.
  for (std::uint32_t k = 0; k < count; ++k) {
    if (!check.next(entry)) return 0;
  }

  const std::uint8_t mask = protectionMask();
  EntryReader reader(data, size, version);
  for (std::uint32_t k = 0; k < count; ++k) {
    // The result can be ignored because the first pass walked the same entries.
    reader.next(entry);
    const std::string_view id(reinterpret_cast<const char*>(entry.id), entry.idLength);
    std::int32_t index = 0;
    while (index < numParameters() && parameters[static_cast<std::size_t>(index)].id != id) ++index;
    // Unknown ids and protected parameters are skipped; parameters the chunk does not name keep
    // their values.
    if (index == numParameters() || isProtected(index, mask)) continue;
    const ParameterInfo& info = parameters[static_cast<std::size_t>(index)];
    if (normalizedAgrees(info, entry)) {
      storeNormalized(index, entry.normalized);
    } else if (!std::isnan(entry.plain)) {
      // Without a usable normalized value the plain one is converted and clamped to 0..1; a NaN
      // leaves the parameter as it was.
      storeNormalized(index, std::clamp(info.toNormalized(entry.plain), 0.0f, 1.0f));
    }
  }

  const std::size_t extraAt = reader.offset();
  // Missing or truncated extra bytes are ignored, and the parameters loaded above stay.
  if (size - extraAt >= kFieldBytes) {
    const std::uint32_t extraLength = readU32(data + extraAt);
    if (extraLength != 0 && size - extraAt - kFieldBytes >= extraLength) {
      loadExtraState(data + extraAt + kFieldBytes, extraLength);
    }
  }
  // Set last, with release order, so that a thread that reads the flag with acquire also sees the
  // values stored above.
  resetPending.store(true, std::memory_order_release);
  return 1;
}

}  // namespace zql
