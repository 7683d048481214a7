// The carrier's five controls in plain values, and the same settings as the
// normalized values a VST 2.4 host sets.
#pragma once

#include <array>

namespace zqltest {

constexpr int kCarrierControls = 5;

struct Settings {
  float gain = 0.0f;
  float bus = 0.0f;
  float mon = 0.0f;
  float tilt = 25.0f;
  float drive = 0.0f;

  std::array<float, kCarrierControls> plain() const { return {gain, bus, mon, tilt, drive}; }
  std::array<float, kCarrierControls> normalized() const {
    return {(gain - -12.0f) / (18.0f - -12.0f), bus / 3.0f, mon / 1.0f, tilt / 100.0f,
            drive / 100.0f};
  }
};

}  // namespace zqltest
