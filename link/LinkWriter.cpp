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

float publishBlock(LinkRegion* link, std::int32_t busIndex, const float* left, const float* right,
                   std::int32_t frames, bool hasTimeInfo, bool playing, double samplePosition) {
  if (frames < 1 || link == nullptr) return 0.0f;
  const std::int32_t n = std::min(frames, kLinkMaxFrames);

  LinkBus& bus = link->buses[clampedBus(busIndex)];
  std::atomic_ref<std::uint32_t> writeCount(bus.writeCount);
  const std::uint32_t w = writeCount.load(std::memory_order_acquire);
  LinkSlot& slot = bus.slots[w % kLinkSlotCount];
  std::atomic_ref<std::uint32_t> sequence(slot.sequence);

  sequence.store(2 * w + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);

  float peak = storeWithPeak(slot.left, left, n);
  peak = std::max(peak, storeWithPeak(slot.right, right, n));

  slot.frameCount = n;
  slot.playing = playing ? 1 : 0;
  slot.hasTimeInfo = hasTimeInfo ? 1 : 0;
  slot.samplePosition = samplePosition;
  slot.timestampNs = linkClockNs();
  slot.peak = peak;

  sequence.store(2 * w + 2, std::memory_order_release);
  writeCount.store(w + 1, std::memory_order_release);
  return peak;
}

}  // namespace zqlcar
