// The guest side of the instruction counts: runs one plug-in's workloads
// under qemu-user with the counting plug-in (InsnCountPlugin.c), each call
// into the plug-in inside a counting window, and prints which window is
// which workload: "id<TAB>workload<TAB>frames<TAB>blocks" per line.
//
//   count_driver --vst=LIBRARY                          our VST 2.4 edition, every setting
//   count_driver --lv2=BINARY --bundle=DIR --uri=URI --ports=LIST [--carrier]
//                                                       an LV2 plug-in at its defaults, or
//                                                       with --carrier ours at every setting
//   count_driver --baseline                             what every block must do (baseline c)
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "bench/Baselines.h"
#include "bench/PluginRig.h"
#include "bench/Workloads.h"
#include "bench/count/Lv2Plugin.h"

namespace zqlbench {
namespace {

constexpr long kCountMark = 0x7a71;  // as InsnCountPlugin.c
constexpr int kMeasuredBlocks = 32;  // even: the gain target flips every block
constexpr int kCalibrationWindow = 0;
constexpr float kBenchBus = 3.0f;  // Bus 4, as the rigs

int nextWindow = kCalibrationWindow + 1;

// Inlined, so that a window holds the system call's own instructions only.
inline void openWindow(int id) { syscall(kCountMark, 1L, static_cast<long>(id)); }
inline void closeWindow(int id) { syscall(kCountMark, 0L, static_cast<long>(id)); }

// Blocks of one workload: `block(counted)` runs one block and opens the
// window around its calls into the plug-in itself.
template <typename Block>
void measure(const std::string& name, int frames, Block&& block) {
  const int id = nextWindow++;
  for (int i = 0; i < kWarmupBlocks; ++i) block(-1);
  for (int i = 0; i < kMeasuredBlocks; ++i) block(id);
  std::printf("%d\t%s\t%d\t%d\n", id, name.c_str(), frames, kMeasuredBlocks);
}

// A window around f when id is not negative.
template <typename F>
void counted(int id, F&& f) {
  if (id >= 0) openWindow(id);
  f();
  if (id >= 0) closeWindow(id);
}

void calibrate() {
  for (int i = 0; i < kMeasuredBlocks; ++i) {
    openWindow(kCalibrationWindow);
    closeWindow(kCalibrationWindow);
  }
  std::printf("%d\tempty\t0\t%d\n", kCalibrationWindow, kMeasuredBlocks);
}

std::string workloadName(const CarrierSetting& setting, bool gainChange) {
  return std::string(setting.name) + (gainChange ? "/gain-change" : "");
}

bool runVst(const std::string& library) {
  for (int frames : kBlockSizes) {
    for (const CarrierSetting& setting : kSettings) {
      for (bool gainChange : {false, true}) {
        PluginRig rig(library, frames);
        if (!rig.ok()) {
          std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), rig.error().c_str());
          return false;
        }
        rig.applyCarrierSetting(setting);
        bool high = false;
        measure(workloadName(setting, gainChange), frames, [&](int id) {
          counted(id, [&] {
            if (gainChange)
              rig.setCarrierGainDb((high = !high) ? kGainChangeHighDb : kGainChangeLowDb);
            rig.processBlock();
          });
        });
      }
    }
  }
  return true;
}

bool runLv2(const std::string& binary, const std::string& bundle, const std::string& uri,
            const std::string& list, bool carrier) {
  const std::vector<Lv2Port> ports = portsFromList(list);
  if (ports.empty()) {
    std::fprintf(stderr, "no ports in '%s'\n", list.c_str());
    return false;
  }
  const std::span<const CarrierSetting> settings(kSettings.data(), carrier ? kSettings.size() : 1);
  for (int frames : kBlockSizes) {
    for (const CarrierSetting& setting : settings) {
      for (bool gainChange : {false, true}) {
        if (gainChange && !carrier) continue;
        Lv2Plugin plugin(binary, bundle, uri, ports, frames);
        if (!plugin.ok()) {
          std::fprintf(stderr, "cannot run %s: %s\n", uri.c_str(), plugin.error().c_str());
          return false;
        }
        if (carrier) {
          plugin.setControl("bus", kBenchBus);
          plugin.setControl("tilt", setting.tilt);
          plugin.setControl("drive", setting.drive);
          plugin.setControl("mon", setting.mute ? 1.0f : 0.0f);
        }
        bool high = false;
        measure(workloadName(setting, gainChange), frames, [&](int id) {
          if (gainChange) {
            plugin.setControl("gain", (high = !high) ? kGainChangeHighDb : kGainChangeLowDb);
          }
          plugin.prepareRun();
          counted(id, [&] { plugin.run(); });
        });
      }
    }
  }
  return true;
}

void runBaseline() {
  for (int frames : kBlockSizes) {
    Baselines kernels(frames);
    measure("baseline-c", frames, [&](int id) { counted(id, [&] { kernels.requiredBlock(); }); });
  }
}

}  // namespace
}  // namespace zqlbench

int main(int argc, char** argv) {
  using namespace zqlbench;
  std::string vst, lv2, bundle, uri, ports;
  bool carrier = false;
  bool baseline = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* flag, std::string& into) {
      const std::size_t n = std::strlen(flag);
      if (arg.compare(0, n, flag) != 0) return false;
      into = arg.substr(n);
      return true;
    };
    if (value("--vst=", vst) || value("--lv2=", lv2) || value("--bundle=", bundle) ||
        value("--uri=", uri) || value("--ports=", ports)) {
      continue;
    }
    if (arg == "--carrier") {
      carrier = true;
    } else if (arg == "--baseline") {
      baseline = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  calibrate();
  bool ok = true;
  if (baseline) runBaseline();
  if (!vst.empty()) ok = runVst(vst) && ok;
  if (!lv2.empty()) ok = runLv2(lv2, bundle, uri, ports, carrier) && ok;
  return ok ? 0 : 1;
}
