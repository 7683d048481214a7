// The LV2 transport reader on arbitrary atom sequences from a host: it reads
// nothing beyond the sequence's size, and each block's transport is
// consistent. Input: a 2-byte block length, then the sequence's body.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzChecks.h"
#include "lv2/Transport.h"
#include "lv2/atom/atom.h"
#include "lv2/time/time.h"

namespace zqlfuzz {
namespace {

// URIs get the numbers 1, 2, ... in this order, so that short inputs name them.
constexpr const char* kUris[] = {
    LV2_ATOM__Sequence, LV2_ATOM__Object, LV2_ATOM__Blank,  LV2_TIME__Position, LV2_TIME__speed,
    LV2_TIME__frame,    LV2_ATOM__Float,  LV2_ATOM__Double, LV2_ATOM__Int,      LV2_ATOM__Long};

LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
  for (std::size_t i = 0; i < std::size(kUris); ++i) {
    if (std::strcmp(kUris[i], uri) == 0) return static_cast<LV2_URID>(i + 1);
  }
  return static_cast<LV2_URID>(std::size(kUris) + 1);
}

void requireConsistent(const zql::TransportInfo& info) {
  if (!info.hasTimeInfo) {
    require(!info.playing && info.samplePosition == 0.0, "transport without time info");
  }
  require(!std::isnan(info.samplePosition), "sample position is NaN");
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  if (size < 2) return 0;
  const std::uint32_t frames = 1 + ((data[0] | (data[1] << 8)) & 0x1FFF);
  const std::size_t bodySize = size - 2;
  // Exactly as long as the sequence says, so that a read beyond it is caught.
  std::vector<std::uint64_t> storage((sizeof(LV2_Atom) + bodySize + 7) / 8);
  auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(storage.data());
  sequence->atom.size = static_cast<std::uint32_t>(bodySize);
  sequence->atom.type = 1;
  std::memcpy(reinterpret_cast<std::uint8_t*>(storage.data()) + sizeof(LV2_Atom), data + 2,
              bodySize);

  LV2_URID_Map map{nullptr, mapUri};
  zql::lv2::Transport transport(&map);
  requireConsistent(transport.beginBlock(sequence, frames));
  const zql::TransportInfo next = transport.beginBlock(nullptr, frames);
  requireConsistent(next);
  zql::lv2::Transport unmapped(nullptr);
  require(!unmapped.beginBlock(sequence, frames).hasTimeInfo, "time info without a URI map");
  return 0;
}
