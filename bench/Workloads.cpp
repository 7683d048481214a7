#include "bench/Workloads.h"

#include <functional>

#include "bench/Baselines.h"

// The only frames callgrind counts (--toggle-collect); kept out of line.
extern "C" __attribute__((noinline)) void zqlbench_measured_blocks(
    const std::function<void()>& block, int count) {
  for (int i = 0; i < count; ++i) block();
}

namespace zqlbench {
namespace {

bool runBlocks(const std::function<void()>& block, int blocks) {
  for (int i = 0; i < kWarmupBlocks; ++i) block();
  zqlbench_measured_blocks(block, blocks);
  return true;
}

bool runPlugin(const std::string& library, const CarrierSetting* setting, bool gainChange,
               int frames, int blocks) {
  PluginRig rig(library, frames);
  if (!rig.ok()) return false;
  if (setting != nullptr) rig.applyCarrierSetting(*setting);
  bool high = false;
  return runBlocks(
      [&] {
        if (gainChange) {
          high = !high;
          rig.setCarrierGainDb(high ? kGainChangeHighDb : kGainChangeLowDb);
        }
        rig.processBlock();
      },
      blocks);
}

}  // namespace

bool runWorkload(const Options& options, const std::string& name, int frames, int blocks) {
  if (name == "baseline-a" || name == "baseline-b") {
    Baselines kernels(frames);
    if (name == "baseline-a") return runBlocks([&] { kernels.copyStorePeak(); }, blocks);
    return runBlocks([&] { kernels.copyLowpassStorePeak(); }, blocks);
  }
  for (const CarrierSetting& setting : kSettings) {
    const std::string settled = std::string("carrier/") + setting.name;
    if (name == settled || name == settled + "/gain-change") {
      return runPlugin(options.library, &setting, name != settled, frames, blocks);
    }
  }
  for (const Peer& peer : options.peers) {
    if (name == "peer/" + peer.name) return runPlugin(peer.library, nullptr, false, frames, blocks);
  }
  return false;
}

}  // namespace zqlbench
