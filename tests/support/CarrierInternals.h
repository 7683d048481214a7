// The carrier's DSP state, which only its own tests look at.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "carrier/CarrierSendPlugin.h"

namespace zqlcar {

// Holds references, not copies: a test reads the current state after each call without building
// this again, and the plug-in must outlive it.
struct CarrierInternals {
  explicit CarrierInternals(CarrierSendPlugin& p)
      : dspSampleRate(p.dspSampleRate),
        currentGain(p.currentGain),
        lowpassStateL(p.lowpassStateL),
        lowpassCoefL(p.lowpassCoefL),
        lowpassStateR(p.lowpassStateR),
        lowpassCoefR(p.lowpassCoefR),
        carrierL(p.carrierL),
        carrierR(p.carrierR),
        link(p.link),
        meterLevel(p.meterLevel) {}

  const float& dspSampleRate;
  const float& currentGain;
  const float& lowpassStateL;
  const float& lowpassCoefL;
  const float& lowpassStateR;
  const float& lowpassCoefR;
  const std::vector<float>& carrierL;
  const std::vector<float>& carrierR;
  // The one member that is not const: it refers to the plug-in's own pointer, so assigning here
  // changes which region the plug-in uses.
  LinkRegion*& link;
  const std::atomic<std::int32_t>& meterLevel;
};

}  // namespace zqlcar
