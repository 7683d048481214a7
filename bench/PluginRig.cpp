/*
 * Drives a VST 2.4 plug-in through the host library on a repeatable stereo signal, turning plain
 * settings into the normalized values setParameter takes. The constructor fills the input once and
 * brings the plug-in up; after that, settings can change between blocks while the input stays the
 * same.
 */
#include "bench/PluginRig.h"

#include <cmath>

namespace zqlbench {
namespace {

constexpr double kSampleRate = 48000.0;

// Carrier send parameters: index, plain range.
constexpr int kGain = 0;
constexpr int kBus = 1;
constexpr int kMonitor = 2;
constexpr int kTilt = 3;
constexpr int kDrive = 4;
constexpr float kGainMinDb = -12.0f;
constexpr float kGainSpanDb = 30.0f;
// Bus 4, away from the bus that other tools on this machine watch first.
constexpr float kBenchBus = 1.0f;

}  // namespace

void fillTestSignal(float* left, float* right, int frames) {
  std::uint32_t noise = 12345;
  for (int i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    // The shift keeps 24 bits, which a float holds exactly, so n runs from -0.5 to just below 0.5.
    const float n = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    const float t = static_cast<float>(i);
    left[i] = 0.5f * std::sin(0.031f * t) + 0.2f * std::sin(0.77f * t) + 0.1f * n;
    right[i] = 0.45f * std::sin(0.029f * t + 1.0f) + 0.25f * std::sin(0.91f * t) - 0.1f * n;
  }
}

PluginRig::PluginRig(const std::string& library, int frames)
    : host_(zqlvst2hosting::HostSettings{
          .sampleRate = kSampleRate, .blockSize = frames, .recordCalls = false}),
      frames_(frames),
      inputs_(2, frames),
      outputs_(2, frames) {
  fillTestSignal(inputs_.channel(0).data(), inputs_.channel(1).data(), frames);
  // On failure ok_ stays false and error() passes on the host's message.
  if (!host_.load(library)) return;
  host_.open();
  host_.resume();
  ok_ = true;
}

void PluginRig::applyCarrierSetting(const CarrierSetting& setting) {
  host_.setParameter(kBus, kBenchBus);
  host_.setParameter(kTilt, setting.tilt / 100.0f);
  host_.setParameter(kDrive, setting.drive / 100.0f);
  host_.setParameter(kMonitor, setting.mute ? 1.0f : 0.0f);
}

void PluginRig::setCarrierGainDb(float db) {
  // -12 dB gives 0, 0 dB gives 12 / 30 = 0.4 and 18 dB gives 1.
  host_.setParameter(kGain, (db - kGainMinDb) / kGainSpanDb);
}

}  // namespace zqlbench
