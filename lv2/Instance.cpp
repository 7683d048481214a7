/*
 * Ties the host's numbered ports to the plug-in. The constructor gives each parameter a cell
 * entry, connect points the entries at the host's buffers, and run reads controls through them,
 * processes one block and writes the outputs back. Pointers stay in force from one block to the
 * next until connect replaces them.
 */
#include "lv2/Instance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/BlockRunner.h"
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

// Throws on a null plug-in because the initializers after plugin_ dereference it at once. The
// caller takes ownership of the raw pointer.
Plugin* made(PluginFactory factory) {
  Plugin* plugin = factory != nullptr ? factory() : nullptr;
  if (plugin == nullptr) throw std::runtime_error("no plug-in");
  return plugin;
}

}  // namespace

// The member order in the class matters: layout_ reads *plugin_, and the port vectors take their
// sizes from layout_.
Instance::Instance(PluginFactory factory, double sampleRate, const LV2_Feature* const* features)
    : plugin_(made(factory)),
      layout_(portLayoutOf(*plugin_, plugin_->parameters.size())),
      transport_(mapFeature(features), optionsFeature(features)),
      inputs_(layout_.inputs, nullptr),
      outputs_(layout_.outputs, nullptr),
      controlEntry_(layout_.controls, 0),
      unconnectedInput_(std::numeric_limits<float>::quiet_NaN()) {
  // Inputs and outputs are numbered apart: parameters in, out, in get entries 0, 0, 1. The cells
  // point into this object, so it must stay at its address.
  for (std::int32_t p = 0; p < plugin_->numParameters(); ++p) {
    const auto index = static_cast<std::size_t>(p);
    if (plugin_->parameters[index].output) {
      controlEntry_[index] = controlOutputs_.size();
      controlOutputs_.push_back({&unconnectedOutput_, p});
    } else {
      controlEntry_[index] = controlInputs_.size();
      controlInputs_.push_back({&unconnectedInput_, unconnectedInput_, p});
    }
  }
  const std::int32_t announced =
      announcedBlockLength(optionsFeature(features), mapFeature(features));
  plugin_->sampleRate = sampleRate;
  plugin_->maxBlockSize = announced > 0 ? announced : kDefaultBlockLength;
  // Sized here, so that no block allocates. The first run starts from the
  // control values it brings, as a VST 2.4 host's resume prepares with the
  // values it set before.
  preparePlugin(*plugin_, plugin_->maxBlockSize);
  plugin_->startPending = true;
}

// The ranges are tested in ascending order. With 2 inputs, 2 outputs and 8 controls, ports 0-1 and
// 2-3 are audio, 4-11 controls and 12 the transport; higher numbers are ignored.
void Instance::connect(std::uint32_t port, void* data) {
  if (port < layout_.firstAudioOutput()) {
    inputs_[port] = static_cast<float*>(data);
  } else if (port < layout_.firstControl()) {
    outputs_[port - layout_.firstAudioOutput()] = static_cast<float*>(data);
  } else if (port < layout_.transport()) {
    const std::size_t parameter = port - layout_.firstControl();
    const std::size_t entry = controlEntry_[parameter];
    auto* cell = static_cast<float*>(data);
    if (plugin_->parameters[parameter].output) {
      controlOutputs_[entry].port = cell != nullptr ? cell : &unconnectedOutput_;
    } else {
      controlInputs_[entry].port = cell != nullptr ? cell : &unconnectedInput_;
    }
  } else if (port == layout_.transport()) {
    messages_ = static_cast<const LV2_Atom_Sequence*>(data);
  }
}

void Instance::activate() { startPlugin(*plugin_); }

// NaN keeps the previous value; the parameter clamps what is out of range.
void Instance::applyControls() {
  for (ControlInput& control : controlInputs_) {
    const float value = *control.port;
    // applied holds the host's raw value, not the clamped one, so an out-of-range value that stays
    // put is set only once.
    if (value == control.applied || std::isnan(value)) continue;
    control.applied = value;
    plugin_->setParameterPlain(control.parameter, value);
  }
}

void Instance::writeOutputs() {
  for (const ControlOutput& control : controlOutputs_) {
    *control.port = plugin_->outputValue(control.parameter);
  }
}

void Instance::run(std::uint32_t frames) {
  if (frames < 1) return;
  applyControls();
  // beginBlock advances the transport state, so it must run exactly once per block.
  const HostBlock block{inputs_.data(), outputs_.data(),
                        static_cast<std::int32_t>(std::min<std::uint32_t>(
                            frames, std::numeric_limits<std::int32_t>::max())),
                        transport_.beginBlock(messages_, frames)};
  runBlock(*plugin_, block);
  writeOutputs();
}

}  // namespace zql::lv2
