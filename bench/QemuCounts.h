// Instruction counts on every architecture: each build's count_driver runs
// under qemu-user with our counting plug-in (bench/count/), in the Debian 12
// root that bench/fetch-peers.sh unpacks, for ours and for the peers. qemu
// runs the x86_64 build too, so that all three rows count the same way.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zqlbench {

// Who was counted, as the table's columns.
constexpr const char* kCountedOurs = "ours (LV2)";
constexpr const char* kCountedOursVst = "ours (VST 2.4)";
constexpr const char* kCountedFloor = "baseline-c";
struct CountedPeer {
  const char* name;
  const char* uri;
};
constexpr CountedPeer kCountedPeers[] = {
    {"3BandEQ", "http://distrho.sf.net/plugins/3BandEQ"},
    {"PingPongPan", "http://distrho.sf.net/plugins/PingPongPan"},
    {"x42-balance", "http://gareus.org/oss/lv2/balance"},
    {"mda-Loudness", "http://drobilla.net/plugins/mda/Loudness"},
};
// The peers the goal is to be cheaper than (mda-Loudness is reported).
constexpr int kPeersToBeat = 3;

struct ArchCounts {
  std::string arch;
  std::string error;                  // empty when every run worked
  std::vector<std::string> differed;  // plug-ins whose two runs gave different counts
  // Instructions per block inside the plug-in's calls, by
  // (plug-in, workload, frames); workloads as "defaults", "full/gain-change".
  std::map<std::string, std::map<std::string, std::map<int, double>>> perBlock;

  std::optional<double> perFrame(const std::string& plugin, const std::string& workload,
                                 int frames) const;
  // Fit over 64 and 2048 frames: the fixed part per block and the part per frame.
  std::optional<double> fixedPerBlock(const std::string& plugin, const std::string& workload) const;
  std::optional<double> marginalPerFrame(const std::string& plugin,
                                         const std::string& workload) const;
};

constexpr const char* kCountedArches[] = {"x86_64", "aarch64", "armhf"};

// Counts every architecture (twice, to compare); an architecture whose build,
// root or qemu is missing says so in its error.
std::vector<ArchCounts> countOnEveryArchitecture();

void printArchCounts(const std::vector<ArchCounts>& counts);
void printArchGoals(const std::vector<ArchCounts>& counts);

}  // namespace zqlbench
