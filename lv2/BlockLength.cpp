/*
 * Finds the block length and the sequence size that an LV2 host announces in its instance options.
 * Each lookup maps the URIs it needs to the host's ids, then walks the option array with a shared
 * visitor that receives values already reduced to a positive 32-bit integer or 0. Nothing is kept
 * between calls, and 0 means that no usable value was found.
 */
#include "lv2/BlockLength.h"

#include <cstring>
#include <limits>

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"

namespace zql::lv2 {
namespace {

std::int32_t positiveInteger(const LV2_Options_Option& option, LV2_URID atomInt,
                             LV2_URID atomLong) {
  if (option.value == nullptr) return 0;
  std::int64_t value = 0;
  if (option.type == atomInt && option.size == sizeof(std::int32_t)) {
    std::int32_t v;
    // Copied with memcpy because the untyped pointer promises no alignment.
    std::memcpy(&v, option.value, sizeof(v));
    value = v;
  } else if (option.type == atomLong && option.size == sizeof(std::int64_t)) {
    std::memcpy(&value, option.value, sizeof(value));
  }
  // Checked while still 64 bits wide: narrowed first, 4294967297 would pass as 1.
  if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

// Calls visit(key, value) for every instance option, its value a positive
// integer or 0.
template <typename Visit>
void forEachInstanceOption(const LV2_Options_Option* options, const LV2_URID_Map& map,
                           Visit&& visit) {
  if (options == nullptr) return;
  const LV2_URID atomInt = map.map(map.handle, LV2_ATOM__Int);
  const LV2_URID atomLong = map.map(map.handle, LV2_ATOM__Long);
  // The array has no length; an entry with key 0 ends it.
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->context == LV2_OPTIONS_INSTANCE) visit(o->key, positiveInteger(*o, atomInt, atomLong));
  }
}

}  // namespace

std::int32_t announcedBlockLength(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  if (map == nullptr || map->map == nullptr) return 0;
  const LV2_URID maxKey = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID nominalKey = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
  std::int32_t max = 0;
  std::int32_t nominal = 0;
  forEachInstanceOption(options, *map, [&](LV2_URID key, std::int32_t value) {
    if (key == maxKey && max == 0) max = value;
    if (key == nominalKey) nominal = value;
  });
  // With a maximum of 4096 and a nominal length of 512 this gives 4096; without a usable maximum,
  // 512.
  return max != 0 ? max : nominal;
}

std::int32_t announcedSequenceSize(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  if (map == nullptr || map->map == nullptr) return 0;
  const LV2_URID sizeKey = map->map(map->handle, LV2_BUF_SIZE__sequenceSize);
  std::int32_t size = 0;
  forEachInstanceOption(options, *map, [&](LV2_URID key, std::int32_t value) {
    if (key == sizeKey && size == 0) size = value;
  });
  return size;
}

}  // namespace zql::lv2
