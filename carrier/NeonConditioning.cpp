// The conditioning four frames at a time in NEON registers: on 64-bit ARM
// always, and built with NEON for the 32-bit ARM library, which runs it only
// where the processor has it. Every sample goes through the same operations
// in the same order as in the other kernels; only the two recurrences (the
// moving gain and the low-pass) go frame by frame, with both channels side
// by side in one register. ARMv7 NEON has no division: there the clipper
// divides lane by lane in VFP.
//
// On 64-bit ARM vector and scalar arithmetic follow the same FPCR (flush to
// zero under the block runner's guard, no default NaN), and the vector
// division is IEEE division, correctly rounded as the scalar one.
//
// On 32-bit ARM:
// The same bits as VFP: NEON on ARMv7 always flushes denormal operands and
// results to zero (signs kept) and rounds to nearest, which is what VFP does
// under the block runner's FPSCR.FZ with the default rounding; its
// multiply-accumulate rounds the product first, as a multiply and an add
// do. It also always gives the default NaN where VFP may keep a NaN
// operand's payload: that reaches only carrier samples, whose readers and
// tests take every NaN as one value (the peak ignores NaNs, a NaN low-pass
// memory is cleared after the block). The track output is only selected bit by bit from the
// input, never computed, so it keeps every payload.
//
// Uses no inline function of ours: a NEON build of one could be linked in
// place of the one the other translation units call.
#include <arm_neon.h>

#include <cstdint>

#include "carrier/NeonConditioning.h"

namespace zqlcar::kernels {
namespace {

// The block's constants, each in every lane, and per channel where the
// two channels lie side by side ([left, right]).
struct Constants {
  explicit Constants(const Stages& s)
      : target(vdup_n_f32(s.target)),
        step(vdup_n_f32(kGainSmoothingStep)),
        coef{s.coefL, s.coefR},
        brightening(vdup_n_f32(s.brightening)),
        clipperGain(vdupq_n_f32(s.clipperGain)),
        clipperNorm(vdupq_n_f32(s.clipperNorm)),
        threshold(vdupq_n_f32(kFlushThreshold)) {}
  float32x2_t target;
  float32x2_t step;
  float32x2_t coef;
  float32x2_t brightening;
  float32x4_t clipperGain;
  float32x4_t clipperNorm;
  float32x4_t threshold;
};

// What goes from frame to frame: the gain in both lanes, the low-pass
// memories side by side, and the peak of the frames so far in four lanes.
struct Running {
  float32x2_t gain;
  float32x2_t state;
  float32x4_t peak;
};

[[gnu::always_inline]] inline float32x4_t flushTiny(float32x4_t x, const Constants& k) {
  const uint32x4_t tiny = vcaltq_f32(x, k.threshold);
  return vreinterpretq_f32_u32(vbicq_u32(vreinterpretq_u32_f32(x), tiny));
}

// The sample of the larger magnitude, NaNs ignored: the peak lanes keep
// signed samples, whose magnitudes are taken at the end. (A comparison of
// magnitudes is one instruction where GCC builds a signed one lane by lane
// without -ffast-math.)
[[gnu::always_inline]] inline float32x4_t larger(float32x4_t peak, float32x4_t x) {
  return vbslq_f32(vcagtq_f32(x, peak), x, peak);
}

// On 32-bit ARM in VFP, lane by lane, on registers whose lanes VFP sees as
// its single-precision ones.
[[gnu::always_inline]] inline float32x4_t divide(float32x4_t a, float32x4_t b) {
#if defined(__aarch64__)
  return vdivq_f32(a, b);
#else
  register float32x4_t q asm("q0") = a;
  register float32x4_t d asm("q1") = b;
  asm("vdiv.f32 s0, s0, s4\n\t"
      "vdiv.f32 s1, s1, s5\n\t"
      "vdiv.f32 s2, s2, s6\n\t"
      "vdiv.f32 s3, s3, s7"
      : "+w"(q)
      : "w"(d));
  return q;
#endif
}

// Beyond the knee, 1 with the sign of x; a NaN takes the rational part.
[[gnu::always_inline]] inline float32x4_t clip(float32x4_t x) {
  const float32x4_t x2 = vmulq_f32(x, x);
  const float32x4_t rational =
      divide(vmulq_f32(x, vaddq_f32(x2, vdupq_n_f32(27.0f))),
             vaddq_f32(vmulq_f32(vdupq_n_f32(9.0f), x2), vdupq_n_f32(27.0f)));
  const float32x4_t one = vbslq_f32(vdupq_n_u32(0x80000000u), x, vdupq_n_f32(1.0f));
  return vbslq_f32(vcagtq_f32(x, vdupq_n_f32(kClipperKnee)), one, rational);
}

[[gnu::always_inline]] inline bool gainSettled(const Running& r, const Constants& k) {
  const float32x2_t next = vmla_f32(r.gain, vsub_f32(k.target, r.gain), k.step);
  return vget_lane_u32(vceq_f32(next, r.gain), 0) != 0;
}

// One quad of frames, after which the block's pointers point to the next.
// The track outputs are written first: the inputs are in registers by then.
// Moving, the gain goes on frame by frame and the result tells whether it
// stood still over the last frame, which means that it has settled.
template <bool kMovingGain, bool kBrighten, bool kHarmonics, bool kTrack>
[[gnu::always_inline]] inline bool conditionQuad(CarrierBlock& c, const Constants& k, Running& r,
                                                 float32x4_t settledGain) {
  const float32x4_t inL = vld1q_f32(c.inL);
  const float32x4_t inR = vld1q_f32(c.inR);
  c.inL += kNeonQuad;
  c.inR += kNeonQuad;
  if constexpr (kTrack) {
    vst1q_f32(c.outL, flushTiny(inL, k));
    vst1q_f32(c.outR, flushTiny(inR, k));
    c.outL += kNeonQuad;
    c.outR += kNeonQuad;
  }
  float32x4_t left;
  float32x4_t right;
  bool settled = false;
  if constexpr (kMovingGain || kBrighten) {
    const float32x4x2_t pairs =
        kMovingGain ? vzipq_f32(inL, inR)
                    : vzipq_f32(vmulq_f32(inL, settledGain), vmulq_f32(inR, settledGain));
    float32x2_t previousGain = r.gain;
    const auto next = [&](float32x2_t frame) {
      if constexpr (kMovingGain) {
        previousGain = r.gain;
        r.gain = vmla_f32(r.gain, vsub_f32(k.target, r.gain), k.step);
        frame = vmul_f32(frame, r.gain);
      }
      if constexpr (kBrighten) {
        r.state = vmla_f32(r.state, vsub_f32(frame, r.state), k.coef);
        frame = vmla_f32(frame, vsub_f32(frame, r.state), k.brightening);
      }
      return frame;
    };
    const float32x2_t frame0 = next(vget_low_f32(pairs.val[0]));
    const float32x2_t frame1 = next(vget_high_f32(pairs.val[0]));
    const float32x2_t frame2 = next(vget_low_f32(pairs.val[1]));
    const float32x2_t frame3 = next(vget_high_f32(pairs.val[1]));
    const float32x4x2_t channels =
        vuzpq_f32(vcombine_f32(frame0, frame1), vcombine_f32(frame2, frame3));
    left = channels.val[0];
    right = channels.val[1];
    // The gain is always positive: the same bits mean the same value.
    if constexpr (kMovingGain) {
      settled = vget_lane_u32(vreinterpret_u32_f32(r.gain), 0) ==
                vget_lane_u32(vreinterpret_u32_f32(previousGain), 0);
    }
  } else {
    left = vmulq_f32(inL, settledGain);
    right = vmulq_f32(inR, settledGain);
  }
  if constexpr (kHarmonics) {
    left = vmulq_f32(k.clipperNorm, clip(vmulq_f32(k.clipperGain, left)));
    right = vmulq_f32(k.clipperNorm, clip(vmulq_f32(k.clipperGain, right)));
  }
  left = flushTiny(left, k);
  right = flushTiny(right, k);
  vst1q_f32(c.carrierL, left);
  vst1q_f32(c.carrierR, right);
  c.carrierL += kNeonQuad;
  c.carrierR += kNeonQuad;
  if constexpr (kNeonPeak) r.peak = larger(larger(r.peak, left), right);
  return settled;
}

template <bool kBrighten, bool kHarmonics, bool kTrack>
Memory conditionQuads(const CarrierBlock& b, const Memory& m, std::int32_t n) {
  const Constants k(b.stages);
  Running r{vdup_n_f32(m.gain), float32x2_t{m.stateL, m.stateR}, vdupq_n_f32(m.peak)};
  CarrierBlock c = b;  // its pointers go on quad by quad, in registers
  std::int32_t quads = n / kNeonQuad;
  // A settled gain stays settled: it makes no difference to look only after
  // every quad, nor to find it one quad late.
  if (!gainSettled(r, k)) {
    while (quads > 0) {
      --quads;
      if (conditionQuad<true, kBrighten, kHarmonics, kTrack>(c, k, r, float32x4_t{})) break;
    }
  }
  const float32x4_t gain = vcombine_f32(r.gain, r.gain);
  for (; quads > 0; --quads) conditionQuad<false, kBrighten, kHarmonics, kTrack>(c, k, r, gain);
  const Memory after{vget_lane_f32(r.gain, 0), vget_lane_f32(r.state, 0),
                     vget_lane_f32(r.state, 1)};
  if constexpr (!kNeonPeak) return after;
  // The peak lanes hold no NaN.
  const float32x4_t peak = vabsq_f32(r.peak);
  const float32x2_t half = vpmax_f32(vget_low_f32(peak), vget_high_f32(peak));
  return {after.gain, after.stateL, after.stateR, vget_lane_f32(vpmax_f32(half, half), 0)};
}

template <bool kTrack>
Memory conditionNeon(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
                     bool harmonics) {
  if (brighten && harmonics) return conditionQuads<true, true, kTrack>(b, m, n);
  if (brighten) return conditionQuads<true, false, kTrack>(b, m, n);
  if (harmonics) return conditionQuads<false, true, kTrack>(b, m, n);
  return conditionQuads<false, false, kTrack>(b, m, n);
}

}  // namespace

Memory conditionNeon(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
                     bool harmonics, bool track) {
  return track ? conditionNeon<true>(b, m, n, brighten, harmonics)
               : conditionNeon<false>(b, m, n, brighten, harmonics);
}

}  // namespace zqlcar::kernels
