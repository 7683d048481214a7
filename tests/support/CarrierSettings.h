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

// Settings, block sizes and signals on which every edition's carrier is the
// VST 2.4 build's, block for block.
struct CarrierCase {
  const char* name;
  Settings settings;
  int frames;
  int blocks;
  bool badSamples;  // non-finite and tiny samples in the input
};

inline const CarrierCase kCarrierCases[] = {
    {"defaults", {}, 256, 4, false},
    {"Warm Pad Brightener on Bus 2", {4, 1, 1, 75, 45}, 64, 6, false},
    {"full drive and gain on Bus 4", {18, 3, 0, 100, 100}, 512, 3, false},
    {"brightener and harmonics just on", {-6, 2, 0, 0.5f, 2}, 128, 3, false},
    {"a block longer than a slot", {3, 0, 1, 40, 20}, 3000, 2, false},
    {"non-finite and tiny samples", {6, 1, 0, 60, 30}, 96, 3, true},
};

}  // namespace zqltest
