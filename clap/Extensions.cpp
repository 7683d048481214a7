/*
 * Finds the function table for an extension id by comparing the text, not the pointer; both
 * preset-load ids lead to the same table.
 */
#include "clap/Extensions.h"

#include <cstring>

namespace zql::clap {

const void* pluginExtension(const char* id) {
  const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
  if (is(kExtAudioPorts)) return &kAudioPortsExtension;
  if (is(kExtParams)) return &kParamsExtension;
  if (is(kExtState)) return &kStateExtension;
  if (is(kExtLatency)) return &kLatencyExtension;
  if (is(kExtPresetLoad) || is(kExtPresetLoadCompat)) return &kPresetLoadExtension;
  return nullptr;
}

}  // namespace zql::clap
