// The per-block slot write, on the audio thread: no allocation, no lock and
// no system call but the clock read.
#include "link/LinkWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "link/LinkFile.h"

namespace zqlcar {
namespace {

constexpr int kPeakLanes = 8;  // reduced in halves below

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free,
              "the counters are shared with other processes");

int clampedBus(std::int32_t busIndex) {
  return std::clamp<std::int32_t>(busIndex, 0, kLinkBusCount - 1);
}

float maxMagnitude(float peak, float sample) {
  const float m = std::fabs(sample);
  return m > peak ? m : peak;
}

// Copies n samples into a slot's channel and returns their largest
// magnitude, NaNs ignored. Independent lanes let the compiler use vector
// code; the result is the same as one pass in order. (A memcpy of at most
// a slot's length is built inline on x86-64 as a string instruction, whose
// start-up costs more than a small block's whole copy.)
float storeWithPeak(float* __restrict to, const float* __restrict from, std::int32_t n) {
  float lanes[kPeakLanes] = {};
  std::int32_t i = 0;
  for (; i + kPeakLanes <= n; i += kPeakLanes) {
    for (int j = 0; j < kPeakLanes; ++j) {
      const float x = from[i + j];
      to[i + j] = x;
      lanes[j] = maxMagnitude(lanes[j], x);
    }
  }
  // Halves of the lanes against each other, so that the reduction stays in
  // vector registers too.
  for (int j = 0; j < 4; ++j) lanes[j] = maxMagnitude(lanes[j], lanes[j + 4]);
  for (int j = 0; j < 2; ++j) lanes[j] = maxMagnitude(lanes[j], lanes[j + 2]);
  float peak = maxMagnitude(lanes[0], lanes[1]);
  for (; i < n; ++i) {
    to[i] = from[i];
    peak = maxMagnitude(peak, from[i]);
  }
  return peak;
}

}  // namespace

SlotWrite::SlotWrite(LinkRegion* link, std::int32_t busIndex, std::int32_t frames) {
  if (frames < 1 || link == nullptr) return;
  frames_ = std::min(frames, kLinkMaxFrames);
  bus_ = &link->buses[clampedBus(busIndex)];
  write_ = std::atomic_ref<std::uint32_t>(bus_->writeCount).load(std::memory_order_acquire);
  slot_ = &bus_->slots[write_ % kLinkSlotCount];
  std::atomic_ref<std::uint32_t>(slot_->sequence).store(2 * write_ + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

float SlotWrite::store(const float* left, const float* right) {
  if (slot_ == nullptr) return 0.0f;
  const float peak = storeWithPeak(slot_->left, left, frames_);
  peak_ = std::max(peak, storeWithPeak(slot_->right, right, frames_));
  return peak_;
}

void SlotWrite::close(bool hasTimeInfo, bool playing, double samplePosition) {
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

float publishBlock(LinkRegion* link, std::int32_t busIndex, const float* left, const float* right,
                   std::int32_t frames, bool hasTimeInfo, bool playing, double samplePosition) {
  SlotWrite write(link, busIndex, frames);
  const float peak = write.store(left, right);
  write.close(hasTimeInfo, playing, samplePosition);
  return peak;
}

}  // namespace zqlcar
