// What the conditioning takes from the parameters for a block, derived
// again only from the parameters whose values changed since the last block.
#pragma once

#include <cstdint>

#include "framework/Plugin.h"

namespace zqlcar {

// The linear gain of a send gain in dB.
float gainFromDb(float db);

struct BlockControls {
  std::int32_t bus = 0;  // bus index, 0 is "Bus 1"
  bool muted = false;    // track output "Mute"
  float targetGain = 1.0f;
  float brightening = 0.0f;
  bool brighten = false;
  float clipperGain = 1.0f;
  float clipperNorm = 1.0f;
  bool harmonics = false;
};

// Audio thread only.
class BlockControlReader {
 public:
  // One relaxed load per parameter; a value seen before keeps what it gave.
  const BlockControls& read(const zql::Plugin& plugin);
  // What the last read gave, without reading again (a first read if none).
  const BlockControls& last(const zql::Plugin& plugin) {
    return primed_ ? controls_ : read(plugin);
  }

 private:
  static constexpr int kRead = 5;  // gain, bus, mon, tilt, drive: indexes 0 to 4

  void derive(const zql::Plugin& plugin, std::int32_t index, float normalized);

  BlockControls controls_;
  std::uint32_t seen_[kRead] = {};
  bool primed_ = false;
};

}  // namespace zqlcar
