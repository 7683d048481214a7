// One plug-in instance loaded through our host library, with stereo buffers,
// driven block by block through processReplacing as a host would.
#pragma once

#include <cstdint>
#include <string>

#include "tools/vst2hosting/AudioBuffers.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqlbench {

// The carrier send's settings, in plain units.
struct CarrierSetting {
  const char* name;
  float tilt;   // Brighten, %
  float drive;  // Harmonics, %
  bool mute;    // Track Out "Mute"
};

class PluginRig {
 public:
  // Loads, opens and resumes the library for blocks of `frames`; ok() tells.
  PluginRig(const std::string& library, int frames);

  bool ok() const { return ok_; }
  const std::string& error() { return host_.error(); }

  // Applies a carrier send setting through setParameter (normalized values).
  void applyCarrierSetting(const CarrierSetting& setting);
  // Send Gain in dB, through setParameter.
  void setCarrierGainDb(float db);

  // One processReplacing call of the rig's block length.
  void processBlock() { host_.process(inputs_.data(), outputs_.data(), frames_); }

  int frames() const { return frames_; }
  float outputSample(int channel, int frame) { return outputs_.channel(channel)[frame]; }

 private:
  zqlvst2hosting::Host host_;
  int frames_;
  zqlvst2hosting::AudioBuffers inputs_;
  zqlvst2hosting::AudioBuffers outputs_;
  bool ok_ = false;
};

// Fills both channels with a deterministic music-like signal: two partials
// and some noise, peaking near 0.8.
void fillTestSignal(float* left, float* right, int frames);

}  // namespace zqlbench
