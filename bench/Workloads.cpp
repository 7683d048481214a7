/*
 * Turns a workload name into a run of blocks. runWorkload matches the name to a baseline kernel, a
 * carrier setting or a peer, runPlugin builds a rig and wraps one of its blocks in a callable, and
 * runBlocks drives it. Loading, settings and warm-up happen outside zqlbench_measured_blocks, so
 * only the requested blocks run under it. A false result means that no block ran.
 */
#include "bench/Workloads.h"

#include <functional>

#include "bench/Baselines.h"
#include "bench/Lv2Rig.h"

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

template <typename Rig>
bool runPlugin(const std::string& library, const CarrierSetting* setting, bool gainChange,
               int frames, int blocks) {
  // The rig lives until runBlocks returns, since the lambda below holds it by reference.
  Rig rig(library, frames);
  if (!rig.ok()) return false;
  // Peers pass a null setting and keep the controls the rig gave them.
  if (setting != nullptr) rig.applyCarrierSetting(*setting);
  bool high = false;
  return runBlocks(
      [&] {
        if (gainChange) {
          // The flips start in the warm-up: its 16 blocks leave high false again, so the first
          // measured block gets 6 dB and the second 0 dB.
          high = !high;
          rig.setCarrierGainDb(high ? kGainChangeHighDb : kGainChangeLowDb);
        }
        rig.processBlock();
      },
      blocks);
}

}  // namespace

bool runWorkload(const Options& options, const std::string& name, int frames, int blocks) {
  if (name == "baseline-a" || name == "baseline-b" || name == "baseline-c") {
    Baselines kernels(frames);
    if (name == "baseline-a") return runBlocks([&] { kernels.copyStorePeak(); }, blocks);
    if (name == "baseline-b") return runBlocks([&] { kernels.copyLowpassStorePeak(); }, blocks);
    return runBlocks([&] { kernels.requiredBlock(); }, blocks);
  }
  for (const CarrierSetting& setting : kSettings) {
    for (const char* edition : {kVstEdition, kLv2Edition}) {
      const std::string settled = std::string(edition) + "/" + setting.name;
      // For "carrier/full/gain-change", settled is "carrier/full"; the name differs from it but
      // matches with the suffix, so changing becomes true.
      if (name != settled && name != settled + "/gain-change") continue;
      const bool changing = name != settled;
      // Comparing pointers is enough here, because the loop's list holds copies of these same two
      // constants.
      if (edition == kVstEdition) {
        return runPlugin<PluginRig>(options.library, &setting, changing, frames, blocks);
      }
      return runPlugin<Lv2Rig>(options.lv2Bundle, &setting, changing, frames, blocks);
    }
  }
  for (const Peer& peer : options.peers) {
    if (name == "peer/" + peer.name) {
      return runPlugin<PluginRig>(peer.library, nullptr, false, frames, blocks);
    }
  }
  return false;
}

}  // namespace zqlbench
