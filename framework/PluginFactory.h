// Each plug-in library defines this once: the adapter's entry function
// calls it to build a new instance.
#pragma once

namespace zql {

class Plugin;

// A new instance, owned by the caller. May throw on failure.
Plugin* createPluginInstance();

}  // namespace zql
