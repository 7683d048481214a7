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
    std::memcpy(&v, option.value, sizeof(v));
    value = v;
  } else if (option.type == atomLong && option.size == sizeof(std::int64_t)) {
    std::memcpy(&value, option.value, sizeof(value));
  }
  if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t announcedBlockLength(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  if (options == nullptr || map == nullptr || map->map == nullptr) return 0;
  const auto uri = [map](const char* text) { return map->map(map->handle, text); };
  const LV2_URID maxKey = uri(LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID nominalKey = uri(LV2_BUF_SIZE__nominalBlockLength);
  const LV2_URID atomInt = uri(LV2_ATOM__Int);
  const LV2_URID atomLong = uri(LV2_ATOM__Long);
  std::int32_t nominal = 0;
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->context != LV2_OPTIONS_INSTANCE) continue;
    if (o->key == maxKey) {
      if (const std::int32_t length = positiveInteger(*o, atomInt, atomLong)) return length;
    } else if (o->key == nominalKey) {
      nominal = positiveInteger(*o, atomInt, atomLong);
    }
  }
  return nominal;
}

std::int32_t announcedSequenceSize(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  if (options == nullptr || map == nullptr || map->map == nullptr) return 0;
  const auto uri = [map](const char* text) { return map->map(map->handle, text); };
  const LV2_URID key = uri(LV2_BUF_SIZE__sequenceSize);
  const LV2_URID atomInt = uri(LV2_ATOM__Int);
  const LV2_URID atomLong = uri(LV2_ATOM__Long);
  for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
    if (o->context != LV2_OPTIONS_INSTANCE || o->key != key) continue;
    if (const std::int32_t size = positiveInteger(*o, atomInt, atomLong)) return size;
  }
  return 0;
}

}  // namespace zql::lv2
