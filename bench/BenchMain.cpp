// The carrier send's audio path against its baselines and packaged peers,
// then idle cost and instruction counts, then the goals. See README.md.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Baselines.h"
#include "bench/IdleCost.h"
#include "bench/Instructions.h"
#include "bench/Lv2Rig.h"
#include "bench/PluginRig.h"
#include "bench/QemuCounts.h"
#include "bench/Results.h"
#include "bench/Workloads.h"

namespace zqlbench {
namespace {

constexpr int kInstructionBlocks = 400;
constexpr int kIdleRounds = 3;
// Whose fixed part per block is broken down by function.
const char* const kBreakdownWorkloads[] = {"baseline-c", "carrier/defaults",
                                           "carrier/full/gain-change", "lv2/defaults"};
const char* const kDefaultPeers[] = {"/usr/lib/vst/PingPongPan-vst.so",
                                     "/usr/lib/vst/3BandEQ-vst.so"};

// An empty name means a normal benchmark run; a name makes main run that one workload and exit.
struct Workload {
  std::string name;
  int frames = kGoalBlockSize;
  int blocks = kInstructionBlocks;
};

Peer peerFromPath(const std::string& path) {
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is taken
  // as the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  // The longer suffix is tried first: PingPongPan-vst.so becomes PingPongPan, while ".so" alone
  // would leave PingPongPan-vst. The size check accepts a suffix at the very end only.
  for (const char* suffix : {"-vst.so", ".so"}) {
    const std::size_t at = name.rfind(suffix);
    if (at != std::string::npos && at + std::strlen(suffix) == name.size()) {
      name.resize(at);
      break;
    }
  }
  return {name, path};
}

// Takes our own flags out of argv and leaves the rest for the benchmark library.
Options parseOptions(int& argc, char** argv, Workload& workload) {
  Options options;
  options.library = ZQL_BENCH_PLUGIN;
  options.lv2Bundle = ZQL_BENCH_LV2_BUNDLE;
  bool peersGiven = false;
  // Unknown arguments are moved down within argv behind the program name. The write index never
  // passes the read index, so no argument is overwritten before it has been looked at.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Returns the text behind the flag, or null when the argument does not start with it. An empty
    // value still counts as a match, because the pointer then refers to an empty string. The "="
    // in the flags keeps --workload= apart from --workload-frames=.
    const auto value = [&](const char* flag) -> const char* {
      const std::size_t n = std::strlen(flag);
      return arg.compare(0, n, flag) == 0 ? argv[i] + n : nullptr;
    };
    if (const char* v = value("--library=")) {
      options.library = v;
    } else if (const char* v = value("--lv2-bundle=")) {
      options.lv2Bundle = v;
    } else if (const char* v = value("--peer=")) {
      peersGiven = true;
      options.peers.push_back(peerFromPath(v));
    } else if (const char* v = value("--repetitions=")) {
      // atoi gives 0 for text that is not a number, which is raised to one repetition.
      options.repetitions = std::max(1, std::atoi(v));
    } else if (const char* v = value("--min-seconds=")) {
      options.minSeconds = std::atof(v);
    } else if (const char* v = value("--idle-seconds=")) {
      options.idleSeconds = std::atof(v);
    } else if (arg == "--no-instructions") {
      options.instructions = false;
    } else if (arg == "--counts-only") {
      options.countsOnly = true;
    } else if (const char* v = value("--workload=")) {
      workload.name = v;
    } else if (const char* v = value("--workload-frames=")) {
      workload.frames = std::atoi(v);
    } else if (const char* v = value("--workload-blocks=")) {
      workload.blocks = std::atoi(v);
    } else {
      argv[kept++] = argv[i];
    }
  }
  // A single --peer replaces the whole default list instead of adding to it.
  if (!peersGiven) {
    for (const char* path : kDefaultPeers) options.peers.push_back(peerFromPath(path));
  }
  argc = kept;
  return options;
}

double fastest(const std::vector<double>& values) {
  // min_element on an empty range returns end(), which must not be dereferenced.
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void finish(benchmark::internal::Benchmark* b, const Options& options, Results& results,
            const std::string& name, int frames) {
  // The name is announced to the results under the same spelling as the registered benchmark,
  // together with the frame count of its block.
  results.expect(name, frames);
  b->Unit(benchmark::kNanosecond)->MinTime(options.minSeconds);
  // A single repetition is its own minimum, so the extra statistic is requested for repeated runs
  // alone.
  if (options.repetitions > 1) {
    b->Repetitions(options.repetitions)->ComputeStatistics("min", fastest);
  }
}

void countFrames(benchmark::State& state, int frames) {
  // The library divides the value by the elapsed seconds and then inverts it. For 1000 iterations
  // of 512 frames in 1.024 ms the value is 0.000512, the rate 0.5 and the inverse 2 ns per frame.
  state.counters["ns/frame"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Blocks of one plug-in; the carrier's gain target flips before every block
// when gainChange is set.
template <typename Rig>
void pluginBlocks(benchmark::State& state, const std::string& library,
                  const CarrierSetting* setting, bool gainChange, int frames) {
  Rig rig(library, frames);
  // After SkipWithError the function has to return without entering the timing loop. The other
  // benchmarks still run, so one library that does not load costs just its own rows.
  if (!rig.ok()) {
    state.SkipWithError(("cannot load " + library + ": " + rig.error()).c_str());
    return;
  }
  // Peers come with a null setting and without gain changes, so the carrier's parameters are never
  // applied to a foreign plug-in.
  if (setting != nullptr) rig.applyCarrierSetting(*setting);
  bool high = false;
  const auto block = [&] {
    // The gain call is part of the timed block, so its cost shows in the result of the gain-change
    // variants.
    if (gainChange) {
      high = !high;
      rig.setCarrierGainDb(high ? kGainChangeHighDb : kGainChangeLowDb);
    }
    rig.processBlock();
  };
  // The warm-up runs the same block as the measurement, gain flips included, but before the timing
  // loop starts. The flip state carries over into the loop, so the first measured block changes
  // the gain as well.
  for (int i = 0; i < kWarmupBlocks; ++i) block();
  for (auto _ : state) block();
  benchmark::DoNotOptimize(rig.outputSample(0, frames - 1));
  countFrames(state, frames);
}

void baselineBlocks(benchmark::State& state, char which, int frames) {
  Baselines kernels(frames);
  for (auto _ : state) {
    // Every letter other than a and b selects the full required block.
    float peak = which == 'a'   ? kernels.copyStorePeak()
                 : which == 'b' ? kernels.copyLowpassStorePeak()
                                : kernels.requiredBlock();
    benchmark::DoNotOptimize(peak);
    // Forces the writes to the output buffers and the slot to count as observable, so that the
    // compiler cannot drop the copies whose cost is being measured.
    benchmark::ClobberMemory();
  }
  countFrames(state, frames);
}

void requiredStep(benchmark::State& state, int step) {
  Baselines kernels(kGoalBlockSize);
  for (auto _ : state) {
    kernels.requiredStep(step);
    benchmark::ClobberMemory();
  }
  countFrames(state, 1);  // ns per block
}

// Nothing is measured here: the calls only queue benchmarks, which run later in main. The pointers
// and references handed over must therefore stay valid until then.
void registerBenchmarks(const Options& options, Results& results) {
  for (int step = 0; step < static_cast<int>(std::size(kRequiredSteps)); ++step) {
    const std::string name = std::string("step/") + kRequiredSteps[step];
    finish(benchmark::RegisterBenchmark(name.c_str(), requiredStep, step), options, results, name,
           1);
  }
  for (int frames : kBlockSizes) {
    for (char which : {'a', 'b', 'c'}) {
      const std::string name = baselineName(which, frames);
      finish(benchmark::RegisterBenchmark(name.c_str(), baselineBlocks, which, frames), options,
             results, name, frames);
    }
    // The loop variable has to be a reference, since its address is kept until the benchmark runs;
    // the address of a per-iteration copy would dangle by then.
    for (const CarrierSetting& setting : kSettings) {
      for (bool changing : {false, true}) {
        std::string name = carrierName(setting, changing, frames);
        finish(benchmark::RegisterBenchmark(name.c_str(), pluginBlocks<PluginRig>, options.library,
                                            &setting, changing, frames),
               options, results, name, frames);
        // Same setting and block size through the other plug-in format, under a name of its own,
        // so that both editions can be compared row by row.
        name = carrierName(setting, changing, frames, kLv2Edition);
        finish(benchmark::RegisterBenchmark(name.c_str(), pluginBlocks<Lv2Rig>, options.lv2Bundle,
                                            &setting, changing, frames),
               options, results, name, frames);
      }
    }
    for (const Peer& peer : options.peers) {
      const std::string name = peerName(peer, frames);
      finish(benchmark::RegisterBenchmark(name.c_str(), pluginBlocks<PluginRig>, peer.library,
                                          nullptr, false, frames),
             options, results, name, frames);
    }
  }
}

Findings measureOthers(const Options& options) {
  // The steps run one after another, because idle cost is read from the CPU time of the whole
  // process and other work at the same time would be charged to it. When instruction counting is
  // left out, the function returns early with the reason, and the idle and request figures
  // gathered so far are kept.
  Findings findings;
  std::printf(
      "\nMeasuring %d idle instances and as many bare sleep loops, %d times %.1f s each...\n",
      options.idleInstances, kIdleRounds, options.idleSeconds / kIdleRounds);
  std::fflush(stdout);
  // In turns, so that a busy spell of the machine does not fall on one of
  // them only; the cheapest round of each is kept.
  const auto cheaper = [](const IdleCost& best, const IdleCost& round) {
    // The initial value is not ok, so the first round always replaces it. After that a failed
    // round never displaces a good one, and a good one wins only by being cheaper.
    return !best.ok || (round.ok &&
                        round.cpuSecondsPerInstanceSecond < best.cpuSecondsPerInstanceSecond)
               ? round
               : best;
  };
  for (int round = 0; round < kIdleRounds; ++round) {
    // The requested time is divided among the rounds: 6 seconds make three rounds of 2 seconds,
    // for the instances and again for the bare threads.
    const double seconds = options.idleSeconds / kIdleRounds;
    findings.idle =
        cheaper(findings.idle, measureIdle(options.library, options.idleInstances, seconds));
    findings.sleepLoop =
        cheaper(findings.sleepLoop, measureSleepLoop(options.idleInstances, seconds));
  }
  findings.chunk = measureGetChunk(options.library);
  findings.describe = measureDescribe(options.library);
  findings.instructionFrames = kGoalBlockSize;
  if (!options.instructions) {
    findings.instructionsSkipped = "--no-instructions";
    return findings;
  }
  if (!valgrindAvailable()) {
    findings.instructionsSkipped = "valgrind not found (scripts/setup.sh valgrind installs it)";
    return findings;
  }
  std::printf("Counting instructions under callgrind...\n");
  std::fflush(stdout);
  // These names are passed to a child process with --workload, so they must be spelled the way
  // runWorkload understands them.
  std::vector<std::string> workloads = {"baseline-a", "baseline-b", "baseline-c"};
  for (const char* edition : {kVstEdition, kLv2Edition}) {
    for (const CarrierSetting& setting : kSettings) {
      workloads.push_back(std::string(edition) + "/" + setting.name);
    }
    workloads.push_back(std::string(edition) + "/neutral/gain-change");
    workloads.push_back(std::string(edition) + "/full/gain-change");
  }
  for (const Peer& peer : options.peers) workloads.push_back("peer/" + peer.name);
  for (const std::string& workload : workloads) {
    // A workload whose run fails stays in the list with an empty count.
    findings.instructions.push_back(
        {workload, countInstructions(options, workload, kGoalBlockSize, kInstructionBlocks)});
  }
  for (const char* workload : kBreakdownWorkloads) {
    // Two block sizes are needed to tell the fixed part of a block from the part that grows with
    // its frames, so the two must differ.
    FunctionSplit split{workload, countFunctions(options, workload, kBlockSizes[0], kGoalBlockSize,
                                                 kInstructionBlocks)};
    for (const FunctionCost& f : split.functions) {
      split.perBlock += f.perBlock;
      split.perFrame += f.perFrame;
    }
    // The largest fixed cost comes first; the cost per frame plays no part in the order.
    std::sort(split.functions.begin(), split.functions.end(),
              [](const FunctionCost& x, const FunctionCost& y) { return x.perBlock > y.perBlock; });
    findings.breakdown.push_back(std::move(split));
  }
  return findings;
}

// Keeps every measured library loaded for the whole run, so that process-wide
// state (the carrier's link mapping) is set up once.
void pinLibraries(const Options& options) {
  // The handles are dropped on purpose, as nothing is to be closed before the process ends. A
  // failure is ignored here, since the benchmark that loads the same library reports it.
  dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  for (const Peer& peer : options.peers) dlopen(peer.library.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace
}  // namespace zqlbench

int main(int argc, char** argv) {
  using namespace zqlbench;
  Workload workload;
  const Options options = parseOptions(argc, argv, workload);
  // This is the branch the program takes when it starts itself under callgrind. The exit status
  // tells the parent whether the workload ran, so it comes before any benchmark set-up.
  if (!workload.name.empty()) {
    return runWorkload(options, workload.name, workload.frames, workload.blocks) ? 0 : 1;
  }

  if (options.countsOnly) {
    const std::vector<ArchCounts> counts = countOnEveryArchitecture();
    printArchCounts(counts);
    std::printf("\nGoals (instruction counts)\n");
    printArchGoals(counts);
    return 0;
  }

  // Repetitions of all benchmarks interleave, so that a busy spell of the
  // machine spreads over all of them; the fastest repetition is reported.
  std::vector<char*> args(argv, argv + argc);
  // The argument list stores a pointer into this string, so it must be a named variable that
  // outlives Initialize.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  // The 38 characters are the flag without its value, so a user who passes =false also keeps that
  // choice.
  const bool chosen = std::any_of(args.begin(), args.end(), [](const char* a) {
    return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
  });
  // Goes directly behind the program name, which the library expects in first place.
  if (!chosen) args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  // Comes ahead of the first rig, so that creating and destroying rigs between benchmarks does not
  // unload the libraries.
  pinLibraries(options);
  Results results;
  registerBenchmarks(options, results);
  MinimumReporter reporter(results, isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Measured once the benchmarks are over, so that their CPU time does not enter the idle figures.
  const Findings findings = measureOthers(options);
  printCostTables(options, results);
  printSplit(options, results);
  printSteps(results);
  printIdle(findings);
  printInstructions(findings);
  printBreakdown(findings);
  std::vector<ArchCounts> counts;
  // --no-instructions turns off the counts on every architecture too, together with the goals that
  // depend on them.
  if (options.instructions) {
    std::printf("\nCounting instructions under qemu-user on every architecture...\n");
    std::fflush(stdout);
    counts = countOnEveryArchitecture();
    printArchCounts(counts);
  }
  printGoals(options, results, findings);
  if (options.instructions) printArchGoals(counts);
  return 0;
}
