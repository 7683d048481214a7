// The carrier send's side of the region: the process-wide mapping every
// instance shares and the per-block write.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "link/LinkFile.h"
#include "link/LinkLayout.h"

namespace zqlcar {

// The process-wide mapping of the region, opened on first use and kept
// until the process ends. Null when no region can be had.
LinkRegion* openLinkRegion();

// Audio thread: no allocation, no lock, no system call but the clock read.
// A slot's peak after one more sample: the largest magnitude so far, NaNs
// ignored. A writer that finds the peak on its own way takes it from here.
inline float slotPeak(float peak, float sample) {
  const float m = std::fabs(sample);
  return m > peak ? m : peak;
}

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
  // The same with their peak known: the samples are copied only.
  float store(const float* left, const float* right, float peak);
  // Completes the write with the time information and the last store's peak.
  void close(bool hasTimeInfo, bool playing, double samplePosition);

 private:
  LinkBus* bus_ = nullptr;
  LinkSlot* slot_ = nullptr;
  std::uint32_t write_ = 0;
  std::int32_t frames_ = 0;
  float peak_ = 0.0f;
};

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free,
              "the counters are shared with other processes");

// Inline, so that opening and closing cost no calls in any block.
inline SlotWrite::SlotWrite(LinkRegion* link, std::int32_t busIndex, std::int32_t frames) {
  if (frames < 1 || link == nullptr) return;
  frames_ = std::min(frames, kLinkMaxFrames);
  bus_ = &link->buses[std::clamp<std::int32_t>(busIndex, 0, kLinkBusCount - 1)];
  write_ = std::atomic_ref<std::uint32_t>(bus_->writeCount).load(std::memory_order_acquire);
  slot_ = &bus_->slots[write_ % kLinkSlotCount];
  std::atomic_ref<std::uint32_t>(slot_->sequence).store(2 * write_ + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

inline void SlotWrite::close(bool hasTimeInfo, bool playing, double samplePosition) {
  if (slot_ == nullptr) return;
  LinkSlot& slot = *slot_;
  slot.frameCount = frames_;
  slot.playing = playing ? 1 : 0;
  slot.hasTimeInfo = hasTimeInfo ? 1 : 0;
  slot.samplePosition = samplePosition;
  slot.timestampNs = linkClockNs();
  slot.peak = peak_;

  std::atomic_ref<std::uint32_t>(slot.sequence).store(2 * write_ + 2, std::memory_order_release);
  std::atomic_ref<std::uint32_t>(bus_->writeCount).store(write_ + 1, std::memory_order_release);
  slot_ = nullptr;
}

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
