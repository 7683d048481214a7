// Instruction counts per frame from callgrind: the benchmark runs itself
// under valgrind for one fixed workload at a time.
#pragma once

#include <optional>
#include <string>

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

}  // namespace zqlbench
