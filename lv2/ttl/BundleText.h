// The three documents of an LV2 bundle, written from a plug-in's
// declaration: the manifest, the plug-in and its presets.
#pragma once

#include <string>

#include "framework/PluginDeclaration.h"

namespace zql::lv2 {

struct Version {
  int minor = 0;
  int micro = 0;
};

// The files of the bundle, relative to it.
std::string binaryFile(const PluginDeclaration& declaration);
std::string pluginFile(const PluginDeclaration& declaration);
std::string presetsFile(const PluginDeclaration& declaration);

// Preset URIs: the plug-in's URI and the program index.
std::string presetUri(const PluginDeclaration& declaration, std::int32_t program);

std::string manifestText(const PluginDeclaration& declaration);
std::string pluginText(const PluginDeclaration& declaration, const Version& version);
std::string presetsText(const PluginDeclaration& declaration);

}  // namespace zql::lv2
