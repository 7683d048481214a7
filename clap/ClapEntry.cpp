// The library's only exported symbol. ZQL_CLAP_VERSION is the version text
// of the file it is built into.
#include "clap/Library.h"

namespace {

bool init(const char* pluginPath) { return zql::clap::initLibrary(pluginPath, ZQL_CLAP_VERSION); }
void deinit() { zql::clap::deinitLibrary(); }
const void* getFactory(const char* id) { return zql::clap::libraryFactory(id); }

}  // namespace

extern "C" __attribute__((visibility("default")))
const zql::clap::PluginEntry clap_entry{zql::clap::kVersion, init, deinit, getFactory};
