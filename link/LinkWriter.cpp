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
      lanes[j] = slotPeak(lanes[j], x);
    }
  }
  // Halves of the lanes against each other, so that the reduction stays in
  // vector registers too.
  for (int j = 0; j < 4; ++j) lanes[j] = slotPeak(lanes[j], lanes[j + 4]);
  for (int j = 0; j < 2; ++j) lanes[j] = slotPeak(lanes[j], lanes[j + 2]);
  float peak = slotPeak(lanes[0], lanes[1]);
  for (; i < n; ++i) {
    to[i] = from[i];
    peak = slotPeak(peak, from[i]);
  }
  return peak;
}

// Copies n samples into a slot's channel. On 32-bit ARM sixteen a time
// through eight VFP registers: the C library's copy there moves eight bytes
// an instruction.
void copySamples(float* __restrict to, const float* __restrict from, std::int32_t n) {
#if defined(__arm__)
  constexpr std::int32_t kRun = 16;
  if (n >= kRun) {
    // The last run may copy samples again, which leaves them as they are.
    float* const lastTo = to + (n - kRun);
    const float* const lastFrom = from + (n - kRun);
    asm volatile(
        "1:\n\t"
        "vldmia %[from]!, {d0-d7}\n\t"
        "vstmia %[to]!, {d0-d7}\n\t"
        "cmp %[to], %[lastTo]\n\t"
        "blo 1b\n\t"
        "vldmia %[lastFrom], {d0-d7}\n\t"
        "vstmia %[lastTo], {d0-d7}"
        : [to] "+r"(to), [from] "+r"(from)
        : [lastTo] "r"(lastTo), [lastFrom] "r"(lastFrom)
        : "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "cc", "memory");
    return;
  }
#endif
  std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(float));
}

}  // namespace

float SlotWrite::store(const float* left, const float* right) {
  if (slot_ == nullptr) return 0.0f;
  const float peak = storeWithPeak(slot_->left, left, frames_);
  peak_ = std::max(peak, storeWithPeak(slot_->right, right, frames_));
  return peak_;
}

float SlotWrite::store(const float* left, const float* right, float peak) {
  if (slot_ == nullptr) return 0.0f;
  copySamples(slot_->left, left, frames_);
  copySamples(slot_->right, right, frames_);
  peak_ = peak;
  return peak_;
}

float publishBlock(LinkRegion* link, std::int32_t busIndex, const float* left, const float* right,
                   std::int32_t frames, bool hasTimeInfo, bool playing, double samplePosition) {
  SlotWrite write(link, busIndex, frames);
  const float peak = write.store(left, right);
  write.close(hasTimeInfo, playing, samplePosition);
  return peak;
}

}  // namespace zqlcar
