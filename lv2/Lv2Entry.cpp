// The library's entry function and the descriptor's callbacks: each checks
// its arguments and forwards once to the instance; nothing throws out. The
// plug-in is the library's own (framework/PluginFactory.h).
#include "framework/PluginDeclaration.h"
#include "framework/PluginFactory.h"
#include "lv2/Instance.h"
#include "lv2/core/lv2.h"

namespace zql::lv2 {
namespace {

Instance* instanceOf(LV2_Handle handle) { return static_cast<Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
  try {
    return new Instance(&createPluginInstance, sampleRate, features);
  } catch (...) {
    return nullptr;
  }
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
  if (handle != nullptr) instanceOf(handle)->connect(port, data);
}

void activate(LV2_Handle handle) {
  if (handle == nullptr) return;
  try {
    instanceOf(handle)->activate();
  } catch (...) {
    // The buffers keep their size; blocks condition what fits.
  }
}

void run(LV2_Handle handle, std::uint32_t frames) {
  if (handle != nullptr) instanceOf(handle)->run(frames);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

const void* extensionData(const char*) { return nullptr; }

LV2_Descriptor makeDescriptor() {
  LV2_Descriptor d{};
  d.URI = pluginDeclaration().lv2.uri;
  d.instantiate = instantiate;
  d.connect_port = connectPort;
  d.activate = activate;
  d.run = run;
  d.deactivate = deactivate;
  d.cleanup = cleanup;
  d.extension_data = extensionData;
  return d;
}

}  // namespace
}  // namespace zql::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  if (index != 0) return nullptr;
  try {
    static const LV2_Descriptor descriptor = zql::lv2::makeDescriptor();
    return &descriptor;
  } catch (...) {
    return nullptr;  // the declaration could not be built
  }
}
