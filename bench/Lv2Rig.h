// One instance of the carrier send's LV2 edition, loaded through our minimal
// LV2 host and run block by block at the same settings as the VST 2.4 rig.
#pragma once

#include <memory>
#include <string>

#include "bench/PluginRig.h"
#include "tests/lv2/support/Lv2Host.h"
#include "tools/vst2hosting/AudioBuffers.h"

namespace zqlbench {

class Lv2Rig {
 public:
  // Loads the bundle's binary once per process and instantiates it for
  // blocks of `frames`; ok() tells.
  Lv2Rig(const std::string& bundle, int frames);

  bool ok() const { return instance_ != nullptr && instance_->ok(); }
  const std::string& error() const { return error_; }

  // The control ports take plain values.
  void applyCarrierSetting(const CarrierSetting& setting);
  void setCarrierGainDb(float db);

  // One run() of the rig's block length.
  void processBlock() { instance_->run(static_cast<std::uint32_t>(frames_)); }

  float outputSample(int channel, int frame) { return outputs_.channel(channel)[frame]; }

 private:
  int frames_;
  zqlvst2hosting::AudioBuffers inputs_;
  zqlvst2hosting::AudioBuffers outputs_;
  std::unique_ptr<zqltest::lv2::Instance> instance_;
  float* gain_ = nullptr;  // the gain control port, looked up once
  std::string error_;
};

}  // namespace zqlbench
