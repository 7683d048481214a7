/*
 * Builds the 16-byte class id and picks the plug-in's category text.
 */
#include "vst3/ClassInfo.h"

namespace zql::vst3 {
namespace {

constexpr char kClassIdPrefix[] = "zql.vst3.cid";
// sizeof counts the closing null; the 12 characters fill bytes 0 to 11, leaving four for the id.
static_assert(sizeof(kClassIdPrefix) - 1 == 12);

}  // namespace

TUID classIdOf(std::int32_t uniqueId) {
  TUID id{};
  for (std::size_t i = 0; i < 12; ++i) id[i] = static_cast<uint8>(kClassIdPrefix[i]);
  const auto word = static_cast<uint32>(uniqueId);
  for (std::size_t b = 0; b < 4; ++b) id[12 + b] = static_cast<uint8>(word >> (24 - 8 * b));
  return id;
}

const char* subCategoriesOf(const PluginTraits& traits) {
  return traits.isInstrument ? "Instrument" : "Fx";
}

}  // namespace zql::vst3
