// Instruction counts per frame from callgrind: the benchmark runs itself
// under valgrind for one fixed workload at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/Workloads.h"

namespace zqlbench {

bool valgrindAvailable();

struct Instructions {
  double perFrame = 0.0;
  // Of those, our host's answers to the plug-in's callbacks (audioMasterGetTime
  // every block); nullopt when callgrind_annotate could not tell.
  std::optional<double> hostPerFrame;
};

// Instructions per frame of a workload (see runWorkload), or nullopt when
// the run failed.
std::optional<Instructions> countInstructions(const Options& options, const std::string& workload,
                                              int frames, int blocks);

// One function's own instructions (callees excluded) in a workload, as a
// fixed part per block and a part per frame.
struct FunctionCost {
  std::string name;    // without its parameter list
  std::string object;  // the file it is in, e.g. carrier_send.so
  double perBlock = 0.0;
  double perFrame = 0.0;
};

// Every function's cost from two runs of the workload, at `small` and at
// `large` frames per block; empty when a run failed.
std::vector<FunctionCost> countFunctions(const Options& options, const std::string& workload,
                                         int small, int large, int blocks);

}  // namespace zqlbench
