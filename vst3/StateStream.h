// The state chunk through a host's stream.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// Longer streams are not a state of ours.
inline constexpr std::size_t kMaxStateBytes = 1 << 20;

// False when the stream takes less than all the bytes.
bool writeStream(IBStream& stream, const std::vector<std::uint8_t>& bytes);

// Everything the stream holds from its position on; false when it fails or
// holds more than kMaxStateBytes.
bool readStream(IBStream& stream, std::vector<std::uint8_t>& bytes);

}  // namespace zql::vst3
