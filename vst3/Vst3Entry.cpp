// The module's only exported symbols. ZQL_VST3_VERSION is the project's
// version text, given by the build.
#include "framework/PluginFactory.h"
#include "vst3/ModuleFactory.h"

#define ZQL_VST3_EXPORT extern "C" __attribute__((visibility("default")))

ZQL_VST3_EXPORT zql::vst3::IPluginFactory* GetPluginFactory() {
  return zql::vst3::moduleFactory(&zql::createPluginInstance, ZQL_VST3_VERSION);
}

// Nothing to set up or tear down: the factory and instances own everything.
ZQL_VST3_EXPORT bool ModuleEntry(void*) { return true; }

ZQL_VST3_EXPORT bool ModuleExit() { return true; }
