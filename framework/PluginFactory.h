// Each plug-in library defines these once: the adapters' entry functions
// call them, and build-time tools read the declaration alone.
#pragma once

namespace zql {

class Plugin;
struct PluginDeclaration;

// A new instance, owned by the caller. May throw on failure.
Plugin* createPluginInstance();

// What the library's plug-in is; makes no instance, opens nothing.
const PluginDeclaration& pluginDeclaration();

}  // namespace zql
