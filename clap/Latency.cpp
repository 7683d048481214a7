// The latency extension: the declared latency, fixed for the instance's life.
#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace zql::clap {
namespace {

// Some hosts ask before activation too; the answer does not depend on it.
std::uint32_t get(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || instance->plugin().latency < 0) return 0;
  return static_cast<std::uint32_t>(instance->plugin().latency);
}

}  // namespace

const PluginLatency kLatencyExtension{get};

}  // namespace zql::clap
