// The per-block slot write, on the audio thread: no allocation, no lock and
// no system call but the clock read.
#include "link/LinkWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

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

// Largest magnitude, NaNs ignored. Independent lanes let the compiler use
// vector compares; the result is the same as one pass in order.
float peakOf(const float* samples, std::int32_t n) {
  float lanes[kPeakLanes] = {};
  std::int32_t i = 0;
  for (; i + kPeakLanes <= n; i += kPeakLanes) {
    for (int j = 0; j < kPeakLanes; ++j) lanes[j] = maxMagnitude(lanes[j], samples[i + j]);
  }
  // Halves of the lanes against each other, so that the reduction stays in
  // vector registers too.
  for (int j = 0; j < 4; ++j) lanes[j] = maxMagnitude(lanes[j], lanes[j + 4]);
  for (int j = 0; j < 2; ++j) lanes[j] = maxMagnitude(lanes[j], lanes[j + 2]);
  float peak = maxMagnitude(lanes[0], lanes[1]);
  for (; i < n; ++i) peak = maxMagnitude(peak, samples[i]);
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

  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(float);
  std::memcpy(slot.left, left, bytes);
  std::memcpy(slot.right, right, bytes);
  float peak = peakOf(left, n);
  if (right != left) peak = std::max(peak, peakOf(right, n));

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
