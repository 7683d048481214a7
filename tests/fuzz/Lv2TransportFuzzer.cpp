// The LV2 transport reader on arbitrary atom sequences from a host: it reads
// nothing beyond the sequence's size, nor beyond the sequence size the host
// announces, and each block's transport is consistent and finite. Input: a
// 2-byte word (the block length in its low 13 bits; its top bit: the host
// announces the sequence size), then, when announced, the 4-byte atom.size
// the header claims, then the sequence's body. The buffer is exactly as long
// as the body and its header: as atom.size says unless announced, as
// announced otherwise.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzChecks.h"
#include "lv2/Transport.h"
#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/options/options.h"
#include "lv2/time/time.h"

namespace zqlfuzz {
namespace {

// URIs get the numbers 1, 2, ... in this order, so that short inputs name them.
constexpr const char* kUris[] = {LV2_ATOM__Sequence, LV2_ATOM__Object,          LV2_ATOM__Blank,
                                 LV2_TIME__Position, LV2_TIME__speed,           LV2_TIME__frame,
                                 LV2_ATOM__Float,    LV2_ATOM__Double,          LV2_ATOM__Int,
                                 LV2_ATOM__Long,     LV2_BUF_SIZE__sequenceSize};

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
  for (std::size_t i = 0; i < std::size(kUris); ++i) {
    if (std::strcmp(kUris[i], uri) == 0) return static_cast<LV2_URID>(i + 1);
  }
  return static_cast<LV2_URID>(std::size(kUris) + 1);
}

constexpr std::uint16_t kAnnounced = 0x8000;

void requireConsistent(const zql::TransportInfo& info) {
  if (!info.hasTimeInfo) {
    require(!info.playing && info.samplePosition == 0.0, "transport without time info");
  }
  require(std::isfinite(info.samplePosition), "sample position is not finite");
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  if (size < 2) return 0;
  const std::uint16_t word = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  const std::uint32_t frames = 1 + (word & 0x1FFF);
  const bool announced = (word & kAnnounced) != 0;
  std::size_t at = 2;
  std::uint32_t claimed = 0;
  if (announced) {
    if (size < at + sizeof(claimed)) return 0;
    std::memcpy(&claimed, data + at, sizeof(claimed));
    at += sizeof(claimed);
  }
  const std::size_t bodySize = size - at;
  if (!announced) claimed = static_cast<std::uint32_t>(bodySize);
  // Exactly as long as the host says, so that a read beyond it is caught.
  std::vector<std::uint8_t> buffer(sizeof(LV2_Atom) + bodySize);
  auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
  sequence->atom.size = claimed;
  sequence->atom.type = 1;
  std::memcpy(buffer.data() + sizeof(LV2_Atom), data + at, bodySize);

  LV2_URID_Map map{nullptr, mapUri};
  std::int32_t sequenceSize = static_cast<std::int32_t>(buffer.size());
  const LV2_Options_Option options[] = {
      {LV2_OPTIONS_INSTANCE, 0, mapUri(nullptr, LV2_BUF_SIZE__sequenceSize), sizeof(sequenceSize),
       mapUri(nullptr, LV2_ATOM__Int), &sequenceSize},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  zql::lv2::Transport transport(&map, announced ? options : nullptr);
  requireConsistent(transport.beginBlock(sequence, frames));
  const zql::TransportInfo next = transport.beginBlock(nullptr, frames);
  requireConsistent(next);
  zql::lv2::Transport unmapped(nullptr);
  require(!unmapped.beginBlock(sequence, frames).hasTimeInfo, "time info without a URI map");
  return 0;
}
