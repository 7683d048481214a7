// The CLAP descriptor of a declared plug-in: its id, texts and features.
#pragma once

#include <string>

#include "clap/abi/ClapInterface.h"
#include "framework/PluginDeclaration.h"

namespace zql::clap {

// The descriptor and the strings it points at; built once, kept until the
// library is unloaded.
struct DescriptorRecord {
  std::string version;
  const char* features[4] = {};
  PluginDescriptor descriptor{};
};

// The id is the declaration's LV2 URI, so that both editions name the plug-in
// alike. Features: the category (instrument or audio effect), "utility" for
// an LV2 utility plug-in, and "stereo" or "mono" for two or one outputs.
void describe(const PluginDeclaration& declaration, const char* version, DescriptorRecord& out);

}  // namespace zql::clap
