/*
 * Keeps the measured cost per frame by benchmark name and prints the report from it: cost tables,
 * fits, idle costs, instruction counts and goals. MinimumReporter receives the runs from Google
 * Benchmark and passes the wanted ones to Results::record(), which divides them by the frames of a
 * block. The print functions rebuild the same names to find the values again, so carrierName(),
 * baselineName(), peerName() and settingPrefix() have to agree on their format. A cost that was
 * not measured is an empty optional, shown as n/a or left out, and most goals that need it count
 * as not met.
 */
#include "bench/Results.h"

#include <cstdio>

namespace zqlbench {
namespace {

constexpr double kFixedGoal = 1.5;  // fixed part, times baseline (c)'s
constexpr double kLv2Goal = 1.10;   // LV2 per frame, times the VST 2.4 build
constexpr int kLv2GoalSizes[] = {64, 256};
constexpr int kStepsShown = 12;  // functions listed per breakdown

// Instructions per frame of the build before the fixed cost per block was
// cut (x86_64, GCC 12, 256-frame blocks): the counts must not grow.
struct ReferenceCount {
  const char* workload;
  double perFrame;
};
constexpr ReferenceCount kReferenceInstructions[] = {
    {"carrier/defaults", 33.53},
    {"carrier/neutral", 17.38},
    {"carrier/full", 45.30},
    {"carrier/mute", 14.62},
    {"carrier/neutral/gain-change", 24.28},
    {"carrier/full/gain-change", 57.12},
};
// A reference of 33.53 may stand for anything up to 33.535, so a count is accepted up to that
// value.
constexpr double kCountPrecision = 0.005;  // the references' rounding

// A block's cost as a straight line: perBlock once, plus perFrame for each frame, in the unit of
// the costs it was fitted to.
struct Split {
  double perBlock;
  double perFrame;
};

// Fit of the costs at the smallest block size and the goal's, both in L1.
std::optional<Split> splitOf(const Results& results, const std::string& prefix) {
  const int small = kBlockSizes[0];
  const int large = kGoalBlockSize;
  const auto a = results.perFrame(prefix + "/" + std::to_string(small));
  const auto b = results.perFrame(prefix + "/" + std::to_string(large));
  if (!a || !b) return std::nullopt;
  const double perFrame = (*b * large - *a * small) / (large - small);
  return Split{*b * large - perFrame * large, perFrame};
}

// Must give carrierName() without the slash and block size at its end, because splitOf() adds
// those itself.
std::string settingPrefix(const CarrierSetting& setting, bool changing, const char* edition) {
  return std::string(edition) + "/" + setting.name + (changing ? "/gain-change" : "/settled");
}

std::string cell(const char* pattern, std::optional<double> value) {
  if (!value) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), pattern, *value);
  return buffer;
}

// Also empty for a divisor of zero or less, so callers never see an infinite or sign-flipped ratio
// from it.
std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0.0) return std::nullopt;
  return *a / *b;
}

void printGoal(bool met, const std::string& text) {
  std::printf("  %-9s %s\n", met ? "[met]" : "[not met]", text.c_str());
}

}  // namespace

// The key of one carrier benchmark, in the form edition/setting/settled/64 or
// edition/setting/gain-change/64. A change of this form has to be made in settingPrefix() too.
std::string carrierName(const CarrierSetting& setting, bool gainChange, int frames,
                        const char* edition) {
  return std::string(edition) + "/" + setting.name + (gainChange ? "/gain-change/" : "/settled/") +
         std::to_string(frames);
}

std::string baselineName(char which, int frames) {
  return std::string("baseline-") + which + "/" + std::to_string(frames);
}

std::string peerName(const Peer& peer, int frames) {
  return "peer/" + peer.name + "/" + std::to_string(frames);
}

// Stores a time under a name whose block size is already in frames_, and silently ignores other
// names. 512 ns for an iteration of 256 frames is kept as 2 ns per frame; a second call with the
// same name replaces the first value.
void Results::record(const std::string& name, double nanosecondsPerIteration) {
  const auto it = frames_.find(name);
  if (it != frames_.end()) perFrame_[name] = nanosecondsPerIteration / it->second;
}

std::optional<double> Results::perFrame(const std::string& name) const {
  const auto it = perFrame_.find(name);
  if (it == perFrame_.end()) return std::nullopt;
  return it->second;
}

// Picks one figure per benchmark: the run itself if it was not repeated, otherwise the aggregate
// called min. That is not one of the library's built-in statistics, so a repeated benchmark has to
// register it or it will not appear here.
void MinimumReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
    const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
    if (run.error_occurred || (!single && !minimum)) continue;
    // function_name leaves out suffixes such as the repetition count, so it can equal the name in
    // frames_. The adjusted time is per iteration in the benchmark's own time unit, which must be
    // nanoseconds for record().
    results_.record(run.run_name.function_name, run.GetAdjustedCPUTime());
    shown.push_back(run);
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

// Prints one table per block size, with a row for each edition and setting and a column for each
// peer. Each peer cell holds two ratios, settled and changing, where a value below 1 means that
// ours costs less.
void printCostTables(const Options& options, const Results& results) {
  std::printf("\nCost per frame in ns (CPU time, fastest of %d runs); the baselines as reference\n",
              options.repetitions);
  std::printf("lines, ratios to each peer.\n");
  for (int frames : kBlockSizes) {
    const auto a = results.perFrame(baselineName('a', frames));
    const auto b = results.perFrame(baselineName('b', frames));
    const auto c = results.perFrame(baselineName('c', frames));
    std::printf("\n%d-frame blocks: baseline (a) %s, (b) %s, (c) %s", frames,
                cell("%.3f", a).c_str(), cell("%.3f", b).c_str(), cell("%.3f", c).c_str());
    for (const Peer& peer : options.peers) {
      std::printf(", %s %s", peer.name.c_str(),
                  cell("%.3f", results.perFrame(peerName(peer, frames))).c_str());
    }
    std::printf("\n  %-14s %8s %8s", "setting", "settled", "changing");
    for (const Peer& peer : options.peers) std::printf(" vs %-12.12s", peer.name.c_str());
    std::printf("\n");
    for (const char* edition : {kVstEdition, kLv2Edition}) {
      for (const CarrierSetting& setting : kSettings) {
        const auto settled = results.perFrame(carrierName(setting, false, frames, edition));
        const auto changing = results.perFrame(carrierName(setting, true, frames, edition));
        const std::string label =
            edition == kVstEdition ? setting.name : std::string("lv2 ") + setting.name;
        std::printf("  %-14s %8s %8s", label.c_str(), cell("%.3f", settled).c_str(),
                    cell("%.3f", changing).c_str());
        for (const Peer& peer : options.peers) {
          const auto cost = results.perFrame(peerName(peer, frames));
          const std::string pair =
              cell("%.2f", ratio(settled, cost)) + "/" + cell("%.2f", ratio(changing, cost));
          // Four blanks and 12 characters match the width of the " vs " headings, which cut longer
          // peer names to 12.
          std::printf("    %-12s", pair.c_str());
        }
        std::printf("\n");
      }
    }
  }
  std::printf(
      "\n(\"changing\": the Send Gain target flips between %.0f and %.0f dB before each\n"
      "block, so the gain moves through every measured frame; peer columns give the\n"
      "ratio of our cost to the peer's, settled/changing.)\n",
      kGainChangeLowDb, kGainChangeHighDb);
}

void printSplit(const Options& options, const Results& results) {
  std::printf(
      "\nSplit into a fixed part per block and a part per frame (fit of the %d- and\n"
      "%d-frame costs, both in L1); baseline (c)'s fixed part is the floor for ours\n",
      kBlockSizes[0], kGoalBlockSize);
  const auto split = [&](const std::string& label, const std::string& prefix) {
    const auto s = splitOf(results, prefix);
    // A line whose two sizes were not both measured is left out instead of shown as n/a.
    if (!s) return;
    std::printf("  %-32s %7.1f ns per block + %6.3f ns per frame\n", label.c_str(), s->perBlock,
                s->perFrame);
  };
  split("baseline (a)", "baseline-a");
  split("baseline (b)", "baseline-b");
  split("baseline (c)", "baseline-c");
  for (const char* edition : {kVstEdition, kLv2Edition}) {
    for (const CarrierSetting& setting : kSettings) {
      for (bool changing : {false, true}) {
        split(std::string(edition == kVstEdition ? "" : "lv2 ") + setting.name +
                  (changing ? ", gain changing" : ", gain settled"),
              settingPrefix(setting, changing, edition));
      }
    }
  }
  for (const Peer& peer : options.peers) split(peer.name, "peer/" + peer.name);
}

// The heading promises ns per block although the lookup is perFrame(), so a step has to be
// registered with a frame count of 1 for the two to be equal.
void printSteps(const Results& results) {
  std::printf("\nThe required steps of a block alone (ns per block, fastest run)\n");
  for (const char* step : kRequiredSteps) {
    std::printf("  %-32s %7s\n", step,
                cell("%.1f", results.perFrame(std::string("step/") + step)).c_str());
  }
}

// Shows the cost of idle instances beside that of bare sleeping threads, then the time and size of
// two requests to the plug-in. A failed measurement or an unanswered request gets a line saying
// so, not a zero.
void printIdle(const Findings& findings) {
  std::printf("\nIdle instances\n");
  const auto idle = [](const char* what, const IdleCost& cost) {
    if (!cost.ok) {
      std::printf("  %s: could not be measured\n", what);
      return;
    }
    std::printf("  %d %s for %.1f s: %.6f CPU s per instance per second\n", cost.instances, what,
                cost.seconds, cost.cpuSecondsPerInstanceSecond);
  };
  idle("prepared instances, not processing,", findings.idle);
  idle("bare threads that only sleep 5 ms at a time (this machine's floor)", findings.sleepLoop);
  const auto request = [](const char* what, const RequestCost& cost) {
    if (cost.answered) {
      std::printf("  %-28s %8.2f us (%zu bytes)\n", what, cost.microseconds, cost.bytes);
    } else {
      std::printf("  %-28s not answered by this build\n", what);
    }
  };
  request("effGetChunk", findings.chunk);
  request("describe request ('ZQls' 1)", findings.describe);
}

void printInstructions(const Findings& findings) {
  std::printf(
      "\nInstructions per frame (callgrind, %d-frame blocks, whole processReplacing;\n"
      "the last column is the part spent in our host answering the plug-in)\n",
      findings.instructionFrames);
  // An empty list means that nothing was counted, and the reason is printed. A single workload
  // without a count keeps its line below and shows n/a.
  if (findings.instructions.empty()) {
    std::printf("  skipped: %s\n", findings.instructionsSkipped.c_str());
    return;
  }
  for (const InstructionCount& count : findings.instructions) {
    std::optional<double> total;
    std::optional<double> host;
    if (count.count) {
      total = count.count->perFrame;
      host = count.count->hostPerFrame;
    }
    std::printf("  %-30s %8s   host %s\n", count.workload.c_str(), cell("%.2f", total).c_str(),
                cell("%.2f", host).c_str());
  }
}

void printBreakdown(const Findings& findings) {
  if (findings.breakdown.empty()) return;
  std::printf(
      "\nInstructions per block by function (callgrind, own instructions without callees,\n"
      "fit of %d- and %d-frame blocks): the fixed part of the largest\n",
      kBlockSizes[0], kGoalBlockSize);
  for (const FunctionSplit& split : findings.breakdown) {
    std::printf("  %s: %.0f per block + %.2f per frame\n", split.workload.c_str(), split.perBlock,
                split.perFrame);
    int shown = 0;
    for (const FunctionCost& f : split.functions) {
      // The first function below one instruction per block ends the list, which relies on the
      // functions being sorted by perBlock, largest first. shown is compared before it is raised,
      // so exactly kStepsShown lines can appear.
      if (shown++ == kStepsShown || f.perBlock < 1.0) break;
      std::printf("    %6.0f + %5.2f/frame  %s (%s)\n", f.perBlock, f.perFrame,
                  f.name.substr(0, 70).c_str(), f.object.c_str());
    }
  }
}

// Judges the measurements against the limits at the top and prints the worst case beside each
// verdict where several cases are compared, so that a failed goal names the setting to look at.
void printGoals(const Options& options, const Results& results, const Findings& findings) {
  std::printf("\nGoals (%d-frame blocks unless stated)\n", kGoalBlockSize);
  for (const Peer& peer : options.peers) {
    int cheaper = 0;
    int compared = 0;
    double worst = 0.0;
    std::string worstName = "none";
    for (int frames : kBlockSizes) {
      const auto cost = results.perFrame(peerName(peer, frames));
      for (const CarrierSetting& setting : kSettings) {
        for (bool changing : {false, true}) {
          const auto r = ratio(results.perFrame(carrierName(setting, changing, frames)), cost);
          // A pair without both costs is left out of compared, which then falls short of expected
          // and fails the goal.
          if (!r) continue;
          ++compared;
          if (*r < 1.0) ++cheaper;
          if (*r > worst) {
            worst = *r;
            worstName = carrierName(setting, changing, frames);
          }
        }
      }
    }
    // Every block size with every setting, settled and changing: four sizes and four settings
    // would make 32 cases, and all of them have to be cheaper.
    const int expected = static_cast<int>(kBlockSizes.size() * kSettings.size() * 2);
    std::string text = "cheaper per frame than " + peer.name + ": " + std::to_string(cheaper) +
                       " of " + std::to_string(expected) + " (setting, gain, block size) cases";
    text += "; highest ratio " + cell("%.2f", worst) + " (" + worstName + ")";
    printGoal(compared == expected && cheaper == expected, text);
  }
  // Baseline (c) is split the same way as the settings, so that fixed part is set against fixed
  // part.
  const auto floor = splitOf(results, "baseline-c");
  for (bool changing : {false, true}) {
    double worst = 0.0;
    std::string worstName = "none";
    bool all = floor.has_value();
    for (const CarrierSetting& setting : kSettings) {
      const auto s = splitOf(results, settingPrefix(setting, changing, kVstEdition));
      if (!s || !floor) {
        all = false;
        continue;
      }
      // With a floor of 40 ns, a setting may have a fixed part of up to 60 ns.
      const double r = s->perBlock / floor->perBlock;
      if (r > kFixedGoal) all = false;
      if (r > worst) {
        worst = r;
        worstName = setting.name;
      }
    }
    printGoal(all, std::string("fixed part per block, gain ") +
                       (changing ? "changing" : "settled") + ": every setting at most " +
                       cell("%.1f", kFixedGoal) + " x baseline (c)'s " +
                       cell("%.1f", floor ? std::optional(floor->perBlock) : std::nullopt) +
                       " ns; highest " + cell("%.2f", worst) + " (" + worstName + ")");
  }
  for (const ReferenceCount& reference : kReferenceInstructions) {
    std::optional<double> count;
    for (const InstructionCount& c : findings.instructions) {
      if (c.workload == reference.workload && c.count) count = c.count->perFrame;
    }
    // When nothing was counted the reference goals are left out altogether; when other workloads
    // were counted, a missing one is reported as not met.
    if (!count && findings.instructions.empty()) continue;
    printGoal(count && *count <= reference.perFrame + kCountPrecision,
              std::string(reference.workload) + ": " + cell("%.2f", count) +
                  " instructions per frame, at most " + cell("%.2f", reference.perFrame) +
                  " (before)");
  }
  for (int frames : kLv2GoalSizes) {
    double worst = 0.0;
    std::string worstName = "none";
    bool all = true;
    for (const CarrierSetting& setting : kSettings) {
      for (bool changing : {false, true}) {
        const auto r = ratio(results.perFrame(carrierName(setting, changing, frames, kLv2Edition)),
                             results.perFrame(carrierName(setting, changing, frames)));
        // An unmeasured pair fails the goal but cannot become the worst case, since it has no
        // ratio.
        if (!r || *r > kLv2Goal) all = false;
        if (r && *r > worst) {
          worst = *r;
          worstName = settingPrefix(setting, changing, kLv2Edition);
        }
      }
    }
    printGoal(all, "LV2 edition per frame at " + std::to_string(frames) + " frames: within " +
                       cell("%.0f", (kLv2Goal - 1.0) * 100.0) +
                       " % of the VST 2.4 build; highest " + cell("%.2f", worst) + " (" +
                       worstName + ")");
  }
  // If the sleeping threads used no measurable CPU time the ratio is empty, and the goal below is
  // not met.
  const auto idle = ratio(findings.idle.cpuSecondsPerInstanceSecond,
                          findings.sleepLoop.cpuSecondsPerInstanceSecond);
  printGoal(findings.idle.ok && findings.sleepLoop.ok && idle && *idle <= 1.0,
            "idle: an instance " + cell("%.6f", findings.idle.cpuSecondsPerInstanceSecond) +
                " CPU s per second, " + cell("%.2f", idle) +
                " x a bare 5 ms sleep loop, at most 1");
}

}  // namespace zqlbench
