// The longest block and the largest atom sequence a host announces through
// its buf-size options.
#pragma once

#include <cstdint>

#include "lv2/options/options.h"
#include "lv2/urid/urid.h"

namespace zql::lv2 {

// Covers the block sizes of common hosts when the host names none.
constexpr std::int32_t kDefaultBlockLength = 8192;

// maxBlockLength, else nominalBlockLength, else 0 (either may be missing,
// or not a positive integer).
std::int32_t announcedBlockLength(const LV2_Options_Option* options, const LV2_URID_Map* map);

// sequenceSize in bytes, else 0 (missing, or not a positive integer).
std::int32_t announcedSequenceSize(const LV2_Options_Option* options, const LV2_URID_Map* map);

}  // namespace zql::lv2
