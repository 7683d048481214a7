// The settings, block sizes and peers that the benchmark measures, and the
// fixed workloads that callgrind counts instructions for.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bench/PluginRig.h"

namespace zqlbench {

constexpr std::array<int, 4> kBlockSizes = {64, 256, 1024, 2048};
constexpr int kGoalBlockSize = 256;

constexpr std::array<CarrierSetting, 4> kSettings = {{
    {"defaults", 25.0f, 0.0f, false},
    {"neutral", 0.0f, 0.0f, false},
    {"full", 100.0f, 100.0f, false},
    {"mute", 0.0f, 0.0f, true},
}};

// Baseline (c)'s parts, each measured alone (Baselines::requiredStep).
constexpr const char* kRequiredSteps[] = {"flush-to-zero guard", "host time query",
                                          "write protocol without clock", "clock read"};

// The gain moves during every measured block: the target flips between
// these two values before each block.
constexpr float kGainChangeLowDb = 0.0f;
constexpr float kGainChangeHighDb = 6.0f;

struct Peer {
  std::string name;  // e.g. PingPongPan
  std::string library;
};

struct Options {
  std::string library;    // the carrier send, VST 2.4
  std::string lv2Bundle;  // the carrier send's LV2 bundle folder
  std::vector<Peer> peers;
  int repetitions = 10;
  double minSeconds = 0.05;
  double idleSeconds = 9.0;  // in all, split into rounds
  int idleInstances = 32;
  bool instructions = true;  // run callgrind when valgrind is on the PATH, and qemu counts
  bool countsOnly = false;   // only the qemu counts on every architecture
};

// Blocks processed before any measurement: the first one prepares.
constexpr int kWarmupBlocks = 16;

// The two editions of the carrier send, as the first part of their names.
constexpr const char* kVstEdition = "carrier";
constexpr const char* kLv2Edition = "lv2";

// A workload named like the benchmarks: "carrier/SETTING" (gain settled),
// "carrier/SETTING/gain-change", the same with "lv2/" for the LV2 edition,
// "baseline-a", "baseline-b", "baseline-c" or "peer/NAME". Runs `blocks` blocks of
// `frames` inside zqlbench_measured_blocks; false when the name or a library is unknown.
bool runWorkload(const Options& options, const std::string& name, int frames, int blocks);

}  // namespace zqlbench
