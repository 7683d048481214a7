// What write number w of a protocol run puts into its block, and the check
// that a copied slot holds that one block and nothing of another.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "link/LinkLayout.h"

namespace linkproto {

// Below this every sample value of every block is an exact float.
constexpr std::uint32_t kMaxBlocks = 1u << 22;

// Every fourth block fills the slot, the longest write; the others vary.
inline std::int32_t framesOf(std::uint32_t w) {
  if (w % 4 == 0) return zqlcar::kLinkMaxFrames;
  return 1 + static_cast<std::int32_t>((w * 2654435761u >> 8) % zqlcar::kLinkMaxFrames);
}

// Each sample tells its block apart from every other block of the run.
inline float leftOf(std::uint32_t w, std::int32_t i) {
  return static_cast<float>(w + static_cast<std::uint32_t>(i));
}
inline float rightOf(std::uint32_t w, std::int32_t i) {
  return -static_cast<float>(w + 2 * static_cast<std::uint32_t>(i) + 1);
}
inline float peakOf(std::uint32_t w) { return -rightOf(w, framesOf(w) - 1); }
inline bool playingOf(std::uint32_t w) { return w % 2 == 1; }
inline bool hasTimeInfoOf(std::uint32_t w) { return w % 3 != 0; }
inline double positionOf(std::uint32_t w) { return 512.0 * w; }

struct Block {
  std::vector<float> left;
  std::vector<float> right;

  explicit Block(std::uint32_t w) {
    const std::int32_t n = framesOf(w);
    left.resize(static_cast<std::size_t>(n));
    right.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
      left[static_cast<std::size_t>(i)] = leftOf(w, i);
      right[static_cast<std::size_t>(i)] = rightOf(w, i);
    }
  }
};

// The write number of a copy whose sequence, header and samples all agree
// on one block; nothing for a copy that mixes blocks.
inline std::optional<std::uint32_t> blockIn(const zqlcar::LinkSlot& copy) {
  if (copy.sequence == 0 || copy.sequence % 2 != 0) return std::nullopt;
  const std::uint32_t w = copy.sequence / 2 - 1;
  const std::int32_t n = framesOf(w);
  if (copy.frameCount != n || copy.playing != (playingOf(w) ? 1u : 0u) ||
      copy.hasTimeInfo != (hasTimeInfoOf(w) ? 1u : 0u) || copy.samplePosition != positionOf(w) ||
      copy.peak != peakOf(w) || copy.timestampNs == 0) {
    return std::nullopt;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if (copy.left[i] != leftOf(w, i) || copy.right[i] != rightOf(w, i)) return std::nullopt;
  }
  return w;
}

}  // namespace linkproto
