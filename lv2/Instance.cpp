#include "lv2/Instance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/BlockRunner.h"
#include "framework/PluginFactory.h"
#include "lv2/BlockLength.h"
#include "lv2/core/lv2_util.h"

namespace zql::lv2 {
namespace {

const LV2_URID_Map* mapFeature(const LV2_Feature* const* features) {
  return static_cast<const LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
}

const LV2_Options_Option* optionsFeature(const LV2_Feature* const* features) {
  return static_cast<const LV2_Options_Option*>(lv2_features_data(features, LV2_OPTIONS__options));
}

}  // namespace

Instance::Instance(double sampleRate, const LV2_Feature* const* features)
    : edition_(edition()),
      plugin_(createPluginInstance()),
      transport_(mapFeature(features), optionsFeature(features)),
      controls_(edition_.controls.size(), nullptr),
      applied_(edition_.controls.size(), std::numeric_limits<float>::quiet_NaN()) {
  if (plugin_->numInputs != static_cast<std::int32_t>(kAudioChannels) ||
      plugin_->numOutputs != static_cast<std::int32_t>(kAudioChannels)) {
    throw std::logic_error("the LV2 edition is stereo");
  }
  for (std::size_t c = 0; c < edition_.controls.size(); ++c) {
    (edition_.controls[c].output ? outputControls_ : inputControls_).push_back(c);
  }
  const std::int32_t announced =
      announcedBlockLength(optionsFeature(features), mapFeature(features));
  plugin_->sampleRate = sampleRate;
  plugin_->maxBlockSize = announced > 0 ? announced : kDefaultBlockLength;
  // Sized here, so that no block ever prepares.
  preparePlugin(*plugin_, plugin_->maxBlockSize);
}

void Instance::connect(std::uint32_t port, void* data) {
  if (port < kFirstAudioOutput) {
    inputs_[port - kFirstAudioInput] = static_cast<float*>(data);
  } else if (port < kFirstControl) {
    outputs_[port - kFirstAudioOutput] = static_cast<float*>(data);
  } else if (port < transportPortIndex(edition_)) {
    controls_[port - kFirstControl] = static_cast<float*>(data);
  } else if (port == transportPortIndex(edition_)) {
    messages_ = static_cast<const LV2_Atom_Sequence*>(data);
  }
}

void Instance::activate() {
  preparePlugin(*plugin_, plugin_->maxBlockSize);
  plugin_->reset();
}

// NaN keeps the previous value; the parameter clamps what is out of range.
void Instance::applyControls() {
  for (const std::size_t c : inputControls_) {
    const float* port = controls_[c];
    if (port == nullptr) continue;
    const float value = *port;
    if (std::isnan(value) || value == applied_[c]) continue;
    applied_[c] = value;
    plugin_->setParameterPlain(edition_.controls[c].parameter, value);
  }
}

void Instance::writeOutputs() {
  for (const std::size_t c : outputControls_) {
    if (controls_[c] != nullptr) *controls_[c] = edition_.outputValue(*plugin_, c);
  }
}

void Instance::run(std::uint32_t frames) {
  if (frames < 1) return;
  applyControls();
  const HostBlock block{inputs_, outputs_,
                        static_cast<std::int32_t>(std::min<std::uint32_t>(
                            frames, std::numeric_limits<std::int32_t>::max())),
                        transport_.beginBlock(messages_, frames)};
  runBlock(*plugin_, block);
  plugin_->inEventCount = 0;
  writeOutputs();
}

}  // namespace zql::lv2
