/*
 * Opens a VST 2.4 library and drives its effect through the dispatcher and the function pointers
 * of AEffect. The constructor leaves the effect switched on, so process() can follow at once. When
 * loading fails, effect_ stays null and error() holds the reason; the other calls use effect_
 * unchecked, so ok() must be true first.
 */
#include "tests/lv2/support/VstReference.h"

#include <dlfcn.h>

namespace zqltest::lv2 {
namespace {

constexpr vst::VstIntPtr kHostVersion = 2400;

vst::VstIntPtr answer(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void*,
                      float) {
  // Every request but the version gets 0, which for a time request means no time information.
  return opcode == vst::audioMasterVersion ? kHostVersion : 0;
}

}  // namespace

VstReference::VstReference(const std::string& library, double sampleRate, int blockSize) {
  library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    error_ = dlerror();
    return;
  }
  auto entry = reinterpret_cast<vst::VstPluginMainProc>(dlsym(library_, "VSTPluginMain"));
  effect_ = entry != nullptr ? entry(answer) : nullptr;
  if (effect_ == nullptr) {
    error_ = "VSTPluginMain gave no effect";
    return;
  }
  // The effect is opened first, then given its rate and block size while still off, and switched
  // on last, so that it starts with both known.
  effect_->dispatcher(effect_, vst::effOpen, 0, 0, nullptr, 0.0f);
  effect_->dispatcher(effect_, vst::effSetSampleRate, 0, 0, nullptr,
                      static_cast<float>(sampleRate));
  effect_->dispatcher(effect_, vst::effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  effect_->dispatcher(effect_, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
}

VstReference::~VstReference() {
  if (effect_ != nullptr) {
    // Switched off before it is closed, the reverse of the constructor's order.
    effect_->dispatcher(effect_, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    effect_->dispatcher(effect_, vst::effClose, 0, 0, nullptr, 0.0f);
  }
  // The library stays loaded (it is built not to unload).
}

void VstReference::setNormalized(int index, float value) {
  effect_->setParameter(effect_, index, value);
}

void VstReference::setProgram(int index) {
  effect_->dispatcher(effect_, vst::effSetProgram, 0, index, nullptr, 0.0f);
}

void VstReference::process(float** inputs, float** outputs, int frames) {
  effect_->processReplacing(effect_, inputs, outputs, frames);
}

// Neither the block size nor the parameters are sent again; the effect stays open throughout.
void VstReference::restart(double sampleRate) {
  effect_->dispatcher(effect_, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
  effect_->dispatcher(effect_, vst::effSetSampleRate, 0, 0, nullptr,
                      static_cast<float>(sampleRate));
  effect_->dispatcher(effect_, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
}

}  // namespace zqltest::lv2
