// The three documents of an LV2 bundle, written from the plug-in's own
// declarations and its edition: the manifest, the plug-in and its presets.
#pragma once

#include <string>

#include "framework/Plugin.h"
#include "lv2/Edition.h"

namespace zql::lv2 {

struct BundleFiles {
  std::string binary;   // the library, relative to the bundle
  std::string plugin;   // the plug-in document
  std::string presets;  // the presets document
};

struct Version {
  int minor = 0;
  int micro = 0;
};

// Preset URIs: the plug-in's URI and the program index.
std::string presetUri(const Edition& edition, std::int32_t program);

std::string manifestText(const Plugin& plugin, const Edition& edition, const BundleFiles& files);
std::string pluginText(Plugin& plugin, const Edition& edition, const Version& version);
std::string presetsText(const Plugin& plugin, const Edition& edition);

}  // namespace zql::lv2
