// The library's side of the entry: init and deinit, counted, and its
// factories. The plug-in is the library's own (framework/PluginFactory.h).
#pragma once

#include "clap/abi/ClapInterface.h"

namespace zql::clap {

// Any thread, never two at once. Every init is answered true; the
// descriptor is built on the first and kept until the library is unloaded.
bool initLibrary(const char* pluginPath, const char* version);
void deinitLibrary();

// Thread-safe. Null before init, and for an unknown id.
const void* libraryFactory(const char* id);

// Valid once init has succeeded.
const PluginDescriptor& libraryDescriptor();

}  // namespace zql::clap
