// What the conditioning kernels work on, as plain data: the block, its
// per-block quantities and the memories carried between frames. Holds no
// code, so that kernels built for other instruction sets can share it.
#pragma once

namespace zqlcar::kernels {

constexpr float kGainSmoothingStep = 0.004f;
constexpr float kClipperKnee = 3.5f;
constexpr float kFlushThreshold = 1e-24f;

// The per-block quantities of the conditioning.
struct Stages {
  float target;
  float brightening;
  float coefL;
  float coefR;
  float clipperGain;
  float clipperNorm;
};

// What the conditioning carries from frame to frame and block to block,
// and on 32-bit ARM the block's peak so far (largest carrier magnitude,
// NaNs ignored, as the slot store finds it).
struct Memory {
  float gain;
  float stateL;
  float stateR;
  float peak = 0.0f;
};

// The block being conditioned. The track outputs are written on the way
// (kTrack) and may be the inputs themselves, since every chunk is read
// before it is written.
struct CarrierBlock {
  const float* inL;
  const float* inR;
  float* carrierL;
  float* carrierR;
  float* outL;
  float* outR;
  Stages stages;
};

}  // namespace zqlcar::kernels
