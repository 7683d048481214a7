// The conditioning's inner loops, worked in chunks of kChunk frames so that
// everything but the two recurrences (the moving gain and the low-pass)
// runs on whole chunks, which the compiler turns into vector code. Every
// sample still goes through the same operations in the same order as one
// frame at a time. On a target without vector units (32-bit ARM without
// NEON) the chunk arrays would only go through the stack: there the frames
// go one at a time, with the working set in registers, and where the
// processor turns out to have NEON, whole quads go through the NEON kernels
// (NeonConditioning.h), as they always do on 64-bit ARM. Used by the audio
// path only.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "carrier/ConditioningBlock.h"
#include "carrier/NeonConditioning.h"
#include "link/LinkWriter.h"

namespace zqlcar::kernels {

#if defined(__arm__) && !defined(__ARM_NEON)
constexpr bool kFrameAtATime = true;
#else
constexpr bool kFrameAtATime = false;
#endif

constexpr std::int32_t kChunk = 8;

// pick ? a : b. For vector code without a branch: the compiler keeps the
// arithmetic before a selection unconditional only when the selection is
// plain bit logic. Frame at a time, a conditional move of the float
// registers is cheaper than moving them through the integer ones.
inline float blend(bool pick, float a, float b) {
  if constexpr (kFrameAtATime) return pick ? a : b;
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(pick);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                              (std::bit_cast<std::uint32_t>(b) & ~mask));
}

inline float flushTiny(float x) { return blend(std::fabs(x) < kFlushThreshold, 0.0f, x); }

// With kBounded, an overflow clamped to the largest finite magnitude: the
// identity on finite values, so that a bounded pass gives the same bits as
// the plain one wherever that one stays finite.
template <bool kBounded>
[[gnu::always_inline]] inline float bounded(float x) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  if constexpr (kBounded) return std::clamp(x, -kLargest, kLargest);
  return x;
}

// The rational part is computed for every x and used only inside the knee.
// Inlined so that the chunk loops around it become vector code.
[[gnu::always_inline]] inline float clip(float x) {
  const float x2 = x * x;
  const float rational = x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
  return blend(x > kClipperKnee, 1.0f, blend(x < -kClipperKnee, -1.0f, rational));
}

// The smoothing step leaves the gain unchanged: it stays so for the block.
// The gain is always positive, so == means the same bits.
inline bool gainSettled(float gain, float target) {
  return gain + (target - gain) * kGainSmoothingStep == gain;
}

// The track's channels; the outputs may be the inputs themselves.
struct Channels {
  const float* inL;
  const float* inR;
  float* outL;
  float* outR;
};

// The end of the chain for one sample: harmonics, then the flush.
template <bool kHarmonics, bool kBounded>
[[gnu::always_inline]] inline float shape(float x, const Stages& s) {
  if constexpr (kHarmonics) x = s.clipperNorm * clip(bounded<kBounded>(s.clipperGain * x));
  return flushTiny(x);
}

// The highs lifted: the sample plus its distance from the low-pass.
template <bool kBounded>
[[gnu::always_inline]] inline float brightened(float x, float low, const Stages& s) {
  return bounded<kBounded>(x + bounded<kBounded>(bounded<kBounded>(x - low) * s.brightening));
}

// Frames [begin, begin + count) with count at most kChunk, and with kTrack
// the flushed input to the track outputs. Only the gain and the low-pass
// memories go frame by frame; the other loops have no dependence between
// frames and become vector code for whole chunks. With kBounded every step
// that can overflow is bounded, so that finite input gives a finite carrier.
template <bool kMovingGain, bool kBrighten, bool kHarmonics, bool kTrack, bool kBounded>
[[gnu::always_inline]] inline void conditionChunk(const CarrierBlock& b, Memory& m,
                                                  std::int32_t begin, std::int32_t count) {
  const Stages& s = b.stages;
  const float* inL = b.inL + begin;
  const float* inR = b.inR + begin;
  float rawL[kChunk];
  float rawR[kChunk];
  float left[kChunk];
  float right[kChunk];
  float lowL[kChunk];
  float lowR[kChunk];
  const auto lowpass = [&](std::int32_t j) {  // the two channels side by side
    m.stateL = bounded<kBounded>(m.stateL + bounded<kBounded>(left[j] - m.stateL) * s.coefL);
    m.stateR = bounded<kBounded>(m.stateR + bounded<kBounded>(right[j] - m.stateR) * s.coefR);
    lowL[j] = m.stateL;
    lowR[j] = m.stateR;
  };
  if constexpr (kMovingGain) {
    // Chains of dependent steps: no loop overhead between them, and the
    // low-pass follows the gain frame by frame.
#pragma GCC unroll 8
    for (std::int32_t j = 0; j < count; ++j) {
      m.gain = m.gain + (s.target - m.gain) * kGainSmoothingStep;
      left[j] = bounded<kBounded>(inL[j] * m.gain);
      right[j] = bounded<kBounded>(inR[j] * m.gain);
      if constexpr (kBrighten) lowpass(j);
    }
  } else {
    for (std::int32_t j = 0; j < count; ++j) {
      left[j] = bounded<kBounded>(inL[j] * m.gain);
      right[j] = bounded<kBounded>(inR[j] * m.gain);
    }
    if constexpr (kBrighten) {
      // Four frames a pass keep the loop overhead down without making the
      // compiler shuffle lanes.
#pragma GCC unroll 4
      for (std::int32_t j = 0; j < count; ++j) lowpass(j);
    }
  }
  if constexpr (kTrack) {  // kept for the track output, read before anything is written
    for (std::int32_t j = 0; j < count; ++j) {
      rawL[j] = inL[j];
      rawR[j] = inR[j];
    }
  }
  float* carrierL = b.carrierL + begin;
  float* carrierR = b.carrierR + begin;
  for (std::int32_t j = 0; j < count; ++j) {
    float x = left[j];
    if constexpr (kBrighten) x = brightened<kBounded>(x, lowL[j], s);
    carrierL[j] = shape<kHarmonics, kBounded>(x, s);
    if constexpr (kFrameAtATime) m.peak = slotPeak(m.peak, carrierL[j]);
  }
  for (std::int32_t j = 0; j < count; ++j) {
    float x = right[j];
    if constexpr (kBrighten) x = brightened<kBounded>(x, lowR[j], s);
    carrierR[j] = shape<kHarmonics, kBounded>(x, s);
    if constexpr (kFrameAtATime) m.peak = slotPeak(m.peak, carrierR[j]);
  }
  if constexpr (kTrack) {
    float* outL = b.outL + begin;
    float* outR = b.outR + begin;
    for (std::int32_t j = 0; j < count; ++j) outL[j] = flushTiny(rawL[j]);
    for (std::int32_t j = 0; j < count; ++j) outR[j] = flushTiny(rawR[j]);
  }
}

// Frames 0 to n - 1 into the carrier buffers: chunk by chunk with the moving
// gain until it settles, then with the gain as a constant.
template <bool kBrighten, bool kHarmonics, bool kTrack, bool kBounded>
Memory conditionBlock(const CarrierBlock b, Memory m, std::int32_t n) {
  bool moving = !gainSettled(m.gain, b.stages.target);
  std::int32_t i = 0;
  if constexpr (kFrameAtATime) {
    // A settled gain stays settled: the smoothing step gives its same bits,
    // so it makes no difference to look after every frame.
    for (; moving && i < n; ++i) {
      conditionChunk<true, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, 1);
      moving = !gainSettled(m.gain, b.stages.target);
    }
    for (; i < n; ++i) conditionChunk<false, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, 1);
    return m;
  }
  for (; moving && i + kChunk <= n; i += kChunk) {
    conditionChunk<true, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, kChunk);
    moving = !gainSettled(m.gain, b.stages.target);
  }
  for (; i + kChunk <= n; i += kChunk) {
    conditionChunk<false, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, kChunk);
  }
  // The last frames one at a time: fixed trip counts keep library calls out.
  for (; i < n; ++i) {
    if (moving) {
      conditionChunk<true, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, 1);
      moving = !gainSettled(m.gain, b.stages.target);
    } else {
      conditionChunk<false, kBrighten, kHarmonics, kTrack, kBounded>(b, m, i, 1);
    }
  }
  return m;
}

template <bool kTrack, bool kBounded>
Memory conditionFrames(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
                       bool harmonics) {
  if (brighten && harmonics) return conditionBlock<true, true, kTrack, kBounded>(b, m, n);
  if (brighten) return conditionBlock<true, false, kTrack, kBounded>(b, m, n);
  if (harmonics) return conditionBlock<false, true, kTrack, kBounded>(b, m, n);
  return conditionBlock<false, false, kTrack, kBounded>(b, m, n);
}

// The block from frame i on.
template <bool kTrack>
CarrierBlock blockFrom(CarrierBlock b, std::int32_t i) {
  b.inL += i;
  b.inR += i;
  b.carrierL += i;
  b.carrierR += i;
  if constexpr (kTrack) {
    b.outL += i;
    b.outR += i;
  }
  return b;
}

// Frames 0 to n - 1. Where the NEON kernels run and win, whole quads go
// through them and the last frames through the kernels above; the bounded pass,
// which only overflowing blocks take, stays in the kernels above. On 64-bit
// ARM inlined, as it is without the NEON kernels: a call costs every block.
template <bool kTrack, bool kBounded = false>
#if defined(__aarch64__)
[[gnu::always_inline]] inline
#endif
    Memory
    condition(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
              bool harmonics) {
  if constexpr (kNeonKernels && !kBounded) {
    if constexpr (!kNeonForGainAlone) {
      if (!brighten && !harmonics) {
        return conditionFrames<kTrack, kBounded>(b, m, n, brighten, harmonics);
      }
    }
    if (neonChosen()) {
      const std::int32_t quads = n - n % kNeonQuad;
      const Memory after = conditionNeon(b, m, quads, brighten, harmonics, kTrack);
      if (quads == n) return after;
      return conditionFrames<kTrack, kBounded>(blockFrom<kTrack>(b, quads), after, n - quads,
                                               brighten, harmonics);
    }
  }
  return conditionFrames<kTrack, kBounded>(b, m, n, brighten, harmonics);
}

// Track output frames [begin, begin + count), count at most kChunk: the
// input as it is. Each chunk is read before it is written, so the outputs
// may be the inputs themselves, crossed or not.
[[gnu::always_inline]] inline void passChunk(const Channels& ch, std::int32_t begin,
                                             std::int32_t count) {
  float left[kChunk];
  float right[kChunk];
  for (std::int32_t j = 0; j < count; ++j) {
    left[j] = ch.inL[begin + j];
    right[j] = ch.inR[begin + j];
  }
  for (std::int32_t j = 0; j < count; ++j) ch.outL[begin + j] = left[j];
  for (std::int32_t j = 0; j < count; ++j) ch.outR[begin + j] = right[j];
}

inline void passThrough(const Channels& ch, std::int32_t begin, std::int32_t end) {
  std::int32_t i = begin;
  for (; i + kChunk <= end; i += kChunk) passChunk(ch, i, kChunk);
  for (; i < end; ++i) passChunk(ch, i, 1);
}

// n samples of silence. On 32-bit ARM sixteen a time from eight VFP
// registers: the C library's fill there stores eight bytes an instruction.
inline void silence(float* to, std::int32_t n) {
#if defined(__arm__)
  constexpr std::int32_t kRun = 16;
  alignas(8) static constexpr float kZeros[kRun] = {};
  if (n >= kRun) {
    // The last run may cover samples already silenced.
    float* const last = to + (n - kRun);
    asm volatile(
        "vldmia %[zeros], {d0-d7}\n\t"
        "1:\n\t"
        "vstmia %[to]!, {d0-d7}\n\t"
        "cmp %[to], %[last]\n\t"
        "blo 1b\n\t"
        "vstmia %[last], {d0-d7}"
        : [to] "+r"(to)
        : [zeros] "r"(kZeros), [last] "r"(last)
        : "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "cc", "memory");
    return;
  }
#endif
  std::fill_n(to, n, 0.0f);
}

}  // namespace zqlcar::kernels
