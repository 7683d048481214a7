// The carrier send's side of the region: the process-wide mapping every
// instance shares and the per-block write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/LinkLayout.h"

namespace zqlcar {

// The process-wide mapping of the region, opened on first use and kept
// until the process ends. Null when no region can be had.
LinkRegion* openLinkRegion();

// Audio thread: no allocation, no lock, no system call but the clock read.
// One block's write on bus busIndex (0 is "Bus 1"; indexes beyond the buses
// take the nearest one). The slot's sequence stays odd from the opening to
// close, so that no reader takes samples stored in between: they may be
// stored again before close. Without a region or frames nothing is written.
class SlotWrite {
 public:
  SlotWrite(LinkRegion* link, std::int32_t busIndex, std::int32_t frames);
  // Stores the first frames (at most a slot's length) of each channel and
  // returns their largest magnitude, NaNs ignored. left and right may be the
  // same samples.
  float store(const float* left, const float* right);
  // Completes the write with the time information and the last store's peak.
  void close(bool hasTimeInfo, bool playing, double samplePosition);

 private:
  LinkBus* bus_ = nullptr;
  LinkSlot* slot_ = nullptr;
  std::uint32_t write_ = 0;
  std::int32_t frames_ = 0;
  float peak_ = 0.0f;
};

// Opens, stores and closes a slot in one go; returns the block's peak.
float publishBlock(LinkRegion* link, std::int32_t busIndex, const float* left, const float* right,
                   std::int32_t frames, bool hasTimeInfo, bool playing, double samplePosition);

namespace detail {
// Opens, sizes, maps and claims the first candidate that opens, without
// touching the process-wide mapping. Null when it cannot be used.
LinkRegion* mapLinkRegion(const char* const* paths, std::size_t pathCount);
// openLinkRegion over other candidates; shares the process-wide mapping.
LinkRegion* openLinkRegionFrom(const char* const* paths, std::size_t pathCount);
// Forgets the process-wide mapping (tests only; the mapping stays in place).
void forgetLinkRegionForTesting();
}  // namespace detail

}  // namespace zqlcar
