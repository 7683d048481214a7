// The library's only exported symbol.
#include "framework/PluginFactory.h"
#include "vst2/Effect.h"

// Gives the host the record of one new instance, or null when createEffect fails.
extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(
    vst::audioMasterCallback audioMaster) {
  return zql::vst2::createEffect(audioMaster, &zql::createPluginInstance);
}
