// Collects the fastest repetition of every benchmark as a cost per frame,
// and prints the tables and goals from them.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/IdleCost.h"
#include "bench/Instructions.h"
#include "bench/Workloads.h"

namespace zqlbench {

// Benchmark names: "carrier/SETTING/settled/N", "carrier/SETTING/gain-change/N" (the
// same with "lv2/" for the LV2 edition), "baseline-a/N" to "baseline-c/N", "peer/NAME/N",
// and "step/NAME" for the required steps alone.
std::string carrierName(const CarrierSetting& setting, bool gainChange, int frames,
                        const char* edition = kVstEdition);
std::string baselineName(char which, int frames);
std::string peerName(const Peer& peer, int frames);

class Results {
 public:
  // A benchmark measured `frames` per iteration.
  void expect(const std::string& name, int frames) { frames_[name] = frames; }
  void record(const std::string& name, double nanosecondsPerIteration);
  // Nanoseconds per frame, when measured.
  std::optional<double> perFrame(const std::string& name) const;

 private:
  std::map<std::string, int> frames_;
  std::map<std::string, double> perFrame_;
};

// The console reporter, showing and keeping only the "min" aggregate.
class MinimumReporter : public benchmark::ConsoleReporter {
 public:
  MinimumReporter(Results& results, bool color)
      : ConsoleReporter(color ? OO_Defaults : OO_Tabular), results_(results) {}
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  Results& results_;
};

struct InstructionCount {
  std::string workload;
  std::optional<Instructions> count;
};

// Instructions of one workload per function, fitted to a fixed part per
// block and a part per frame.
struct FunctionSplit {
  std::string workload;
  std::vector<FunctionCost> functions;  // by fixed part, largest first
  double perBlock = 0.0;                // all functions
  double perFrame = 0.0;
};

struct Findings {
  IdleCost idle;
  IdleCost sleepLoop;
  RequestCost chunk;
  RequestCost describe;
  std::vector<InstructionCount> instructions;  // empty when skipped
  std::vector<FunctionSplit> breakdown;        // empty when skipped
  std::string instructionsSkipped;             // why
  int instructionFrames = 0;
};

void printCostTables(const Options& options, const Results& results);
void printSplit(const Options& options, const Results& results);
void printSteps(const Results& results);
void printIdle(const Findings& findings);
void printInstructions(const Findings& findings);
void printBreakdown(const Findings& findings);
void printGoals(const Options& options, const Results& results, const Findings& findings);

}  // namespace zqlbench
