#include "bench/Lv2Rig.h"

#include <map>

namespace zqlbench {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr float kBenchBus = 3.0f;  // Bus 4, as the VST 2.4 rig

// Bundles stay loaded for the whole run, as the VST 2.4 libraries do.
const zqltest::lv2::Bundle& loadedBundle(const std::string& dir) {
  static std::map<std::string, std::unique_ptr<zqltest::lv2::Bundle>> bundles;
  auto& bundle = bundles[dir];
  if (!bundle) bundle = std::make_unique<zqltest::lv2::Bundle>(dir);
  return *bundle;
}

}  // namespace

Lv2Rig::Lv2Rig(const std::string& bundle, int frames)
    : frames_(frames), inputs_(2, frames), outputs_(2, frames) {
  fillTestSignal(inputs_.channel(0).data(), inputs_.channel(1).data(), frames);
  const zqltest::lv2::Bundle& loaded = loadedBundle(bundle);
  if (!loaded.ok()) {
    error_ = loaded.error();
    return;
  }
  zqltest::lv2::InstanceSetup setup;
  setup.sampleRate = kSampleRate;
  setup.maxBlockLength = frames;
  instance_ = std::make_unique<zqltest::lv2::Instance>(loaded, setup);
  if (!instance_->ok()) {
    error_ = "instantiate gave no instance";
    return;
  }
  instance_->connectAudio(inputs_.channel(0).data(), inputs_.channel(1).data(),
                          outputs_.channel(0).data(), outputs_.channel(1).data());
  gain_ = &instance_->control("gain");
  instance_->activate();
  // The VST 2.4 host answers every block with a stopped transport: the same here.
  instance_->sendPosition(0, 0.0f, 0);
}

void Lv2Rig::applyCarrierSetting(const CarrierSetting& setting) {
  instance_->control("bus") = kBenchBus;
  instance_->control("tilt") = setting.tilt;
  instance_->control("drive") = setting.drive;
  instance_->control("mon") = setting.mute ? 1.0f : 0.0f;
}

void Lv2Rig::setCarrierGainDb(float db) { *gain_ = db; }

}  // namespace zqlbench
