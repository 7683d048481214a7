/*
 * Fills a descriptor record from a plug-in declaration; the descriptor points into both, so they
 * must outlive it and the record must not be moved or copied afterwards.
 */
#include "clap/Descriptor.h"

#include <cstring>

namespace zql::clap {
namespace {

constexpr const char* kFeatureInstrument = "instrument";
constexpr const char* kLv2UtilityClass = "UtilityPlugin";

}  // namespace

void describe(const PluginDeclaration& declaration, const char* version, DescriptorRecord& out) {
  out.version = version != nullptr ? version : "";
  // At most three features and the closing null fit the four slots, since stereo and mono exclude
  // each other: audio effect, utility, stereo, null.
  std::size_t count = 0;
  out.features[count++] = declaration.isInstrument ? kFeatureInstrument : kFeatureAudioEffect;
  if (std::strcmp(declaration.lv2.pluginClass, kLv2UtilityClass) == 0) {
    out.features[count++] = kFeatureUtility;
  }
  if (declaration.numOutputs == 2) out.features[count++] = kFeatureStereo;
  if (declaration.numOutputs == 1) out.features[count++] = kFeatureMono;
  out.features[count] = nullptr;

  PluginDescriptor& d = out.descriptor;
  d.clap_version = kVersion;
  d.id = declaration.lv2.uri;
  d.name = declaration.name;
  d.vendor = declaration.vendor;
  d.url = "";
  d.manual_url = "";
  d.support_url = "";
  d.version = out.version.c_str();
  d.description = "";
  d.features = out.features;
}

}  // namespace zql::clap
