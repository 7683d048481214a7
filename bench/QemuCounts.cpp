/*
 * Counts the instructions plug-ins spend per block on several architectures and prints them as
 * tables and goals. countOnEveryArchitecture() first turns the plug-ins into count_driver command
 * lines, then runs each command twice, one thread per run, and after joining the threads reads the
 * output into one ArchCounts per architecture. The print functions look values up by plug-in,
 * workload and block size, so the names they use must match the driver's output exactly. A value
 * that was not measured travels as an empty optional and prints as n/a, while an architecture with
 * an error shows that error instead of figures.
 */
#include "bench/QemuCounts.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/Workloads.h"

namespace zqlbench {
namespace {

namespace fs = std::filesystem;

// Both sizes must be among those the driver measures, or marginalPerFrame() and fixedPerBlock()
// have nothing to fit.
constexpr int kFitSmall = 64;
constexpr int kFitLarge = 2048;
// pair() and the table heading use exactly these two entries; printArchGoals() checks its peer
// goal at each of them.
constexpr int kTableSizes[] = {64, 256};
constexpr double kArmhfGoal = 1.2;  // armhf per frame, times aarch64's
// Upper limit for fixedPerBlock() at defaults, in instructions, applied to both of our editions.
constexpr double kFixedGoal = 600.0;
constexpr int kArmhfGoalSize = 256;

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Returns what the command writes to standard output. The exit status is not passed on: a command
// that cannot start or prints nothing gives an empty string, which describe() turns into nullopt.
std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// Any name other than the first two falls through to qemu-arm, which is how armhf gets its
// emulator; a further architecture needs its own case here.
const char* qemuOf(const std::string& arch) {
  return arch == "x86_64" ? "qemu-x86_64" : arch == "aarch64" ? "qemu-aarch64" : "qemu-arm";
}

// An LV2 plug-in as lv2info reads its Turtle: the binary and the port list
// count_driver takes (bench/count/Lv2Plugin.h).
struct Lv2Description {
  std::string binary;
  std::string ports;
};

// Scans lv2info's text line by line, gathering the facts of one port until the next port heading
// or the end of the text, and then appends that port to the list. Without a binary or without
// ports the result is nullopt.
std::optional<Lv2Description> describe(const std::string& lv2Path, const std::string& uri) {
  const std::string text =
      output("LV2_PATH=" + quoted(lv2Path) + " lv2info " + quoted(uri) + " 2>/dev/null");
  Lv2Description d;
  std::istringstream lines(text);
  std::string line, kinds, symbol, value;
  // From here on the name output means this flag and hides the function above, so the call that
  // fetches the text has to come first.
  bool input = false, output = false, audio = false, control = false, atom = false;
  bool inPort = false;
  // Appends the port gathered so far as kind:symbol:default and clears the state for the next one.
  // A control input named gain without a default becomes ci:gain:0, and a port of no known type
  // gets the kind x, so it still keeps its place in the list. Before the first port heading there
  // is nothing to write, hence the check of inPort.
  const auto flush = [&] {
    if (!inPort) return;
    const char* kind = audio && input     ? "ai"
                       : audio && output  ? "ao"
                       : control && input ? "ci"
                       : control          ? "co"
                       : atom && input    ? "ti"
                       : atom             ? "to"
                                          : "x";
    if (!d.ports.empty()) d.ports += ',';
    d.ports += std::string(kind) + ":" + symbol + ":" + (value.empty() ? "0" : value);
    input = output = audio = control = atom = false;
    symbol.clear();
    value.clear();
  };
  while (std::getline(lines, line)) {
    const auto has = [&](const char* s) { return line.find(s) != std::string::npos; };
    if (d.binary.empty() && has("Binary:") && has("file://")) {
      d.binary = line.substr(line.find("file://") + 7);
      d.binary.erase(d.binary.find_last_not_of(" \t\r") + 1);
    } else if (line.rfind("\tPort ", 0) == 0) {
      // A new heading is the sign that the previous port is complete.
      flush();
      inPort = true;
    } else if (inPort) {
      if (has("lv2core#InputPort")) input = true;
      if (has("lv2core#OutputPort")) output = true;
      if (has("lv2core#AudioPort")) audio = true;
      if (has("lv2core#ControlPort")) control = true;
      if (has("atom#AtomPort")) atom = true;
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      if (key == "Symbol:") fields >> symbol;
      if (key == "Default:") fields >> value;
    }
  }
  // No heading follows the last port, so it has to be written here.
  flush();
  if (d.binary.empty() || d.ports.empty()) return std::nullopt;
  return d;
}

// One count_driver command line and the results of its two runs. The runs happen in different
// threads without a lock, which works because each writes its own array elements and run 0 alone
// writes windows.
struct Job {
  std::string plugin;  // the label of every workload but baseline-c
  std::string arguments;
  std::string counts[2];  // the counting plug-in's output of each run
  std::string windows;    // count_driver's output (the same both runs)
  bool ran[2] = {false, false};
};

// Runs one command under qemu and reads its files back into the job. The index must be unique to
// the job and run within the folder, since it names the output files; the errors file is shared by
// the architecture's jobs and therefore opened for appending.
void runJob(const std::string& qemu, const std::string& root, const std::string& driver,
            const fs::path& folder, int index, Job& job, int run) {
  const fs::path counts = folder / (std::to_string(index) + "-" + std::to_string(run) + ".counts");
  const fs::path windows = folder / (std::to_string(index) + ".windows");
  // -L makes qemu look for the target's loader and libraries under root. The arguments arrive
  // already quoted by the caller, so they go in as they are.
  const std::string command = qemu + " -L " + quoted(root) + " -plugin " +
                              quoted(std::string(ZQL_BENCH_COUNTER) + ",out=" + counts.string()) +
                              " " + quoted(driver) + " " + job.arguments + " >" +
                              quoted(windows.string()) + " 2>>" +
                              quoted((folder / "errors").string());
  // A run counts as done if the shell reports exit status 0. The files are read either way;
  // countOnEveryArchitecture() ignores them unless both runs succeeded.
  job.ran[run] = std::system(command.c_str()) == 0;
  std::ifstream c(counts);
  job.counts[run].assign(std::istreambuf_iterator<char>(c), {});
  if (run == 0) {
    std::ifstream w(windows);
    job.windows.assign(std::istreambuf_iterator<char>(w), {});
  }
}

// Joins two outputs by window id: the counter gives windows and instructions for an id, the driver
// says which workload and block size the id stands for. Id 0 is the empty window, whose cost is
// taken off the others. If it counted 100 windows and 2000 instructions, a window costs 20; an id
// with 10 windows and 7700 instructions then gives 770 - 20 = 750 per block.
void collect(const Job& job, ArchCounts& into) {
  std::map<int, std::pair<double, double>> counted;  // id: windows, instructions
  std::istringstream c(job.counts[0]);
  for (int id; c >> id;) c >> counted[id].first >> counted[id].second;
  const auto empty = counted.find(0);
  // Without the empty window its cost is unknown, so nothing is stored and the lookups give n/a.
  if (empty == counted.end() || empty->second.first == 0) return;
  const double perWindow = empty->second.second / empty->second.first;
  std::istringstream w(job.windows);
  for (std::string line; std::getline(w, line);) {
    std::istringstream fields(line);
    int id = 0, frames = 0, blocks = 0;
    std::string workload;
    // Skips lines that do not start with the four expected fields, and the empty window itself.
    if (!(fields >> id >> workload >> frames >> blocks) || id == 0) continue;
    const auto it = counted.find(id);
    if (it == counted.end() || it->second.first == 0) continue;
    const double perBlock = it->second.second / it->second.first - perWindow;
    // The baseline is measured inside one of our own jobs, so it is filed under its own name
    // instead of that job's label.
    const std::string plugin = workload == kCountedFloor ? kCountedFloor : job.plugin;
    into.perBlock[plugin][workload][frames] = perBlock;
  }
}

}  // namespace

// Uses find() at each level because operator[] would insert missing keys and is not available on a
// const map. The stored value is per block, so it is divided by the block size.
std::optional<double> ArchCounts::perFrame(const std::string& plugin, const std::string& workload,
                                           int frames) const {
  const auto p = perBlock.find(plugin);
  if (p == perBlock.end()) return std::nullopt;
  const auto w = p->second.find(workload);
  if (w == p->second.end()) return std::nullopt;
  const auto f = w->second.find(frames);
  if (f == w->second.end()) return std::nullopt;
  return f->second / frames;
}

// Slope of the line through the block costs at the two fit sizes. With 740 instructions for 64
// frames and 20580 for 2048, it is (20580 - 740) / 1984 = 10 per frame.
std::optional<double> ArchCounts::marginalPerFrame(const std::string& plugin,
                                                   const std::string& workload) const {
  const auto a = perFrame(plugin, workload, kFitSmall);
  const auto b = perFrame(plugin, workload, kFitLarge);
  if (!a || !b) return std::nullopt;
  return (*b * kFitLarge - *a * kFitSmall) / (kFitLarge - kFitSmall);
}

// What remains of the small block once its per-frame part is taken off: 740 instructions at 64
// frames and a slope of 10 leave 740 - 640 = 100.
std::optional<double> ArchCounts::fixedPerBlock(const std::string& plugin,
                                                const std::string& workload) const {
  const auto a = perFrame(plugin, workload, kFitSmall);
  const auto m = marginalPerFrame(plugin, workload);
  if (!a || !m) return std::nullopt;
  return *a * kFitSmall - *m * kFitSmall;
}

std::vector<ArchCounts> countOnEveryArchitecture() {
  const std::string source = ZQL_BENCH_SOURCE_DIR;
  char folderName[] = "/tmp/carrier-counts-XXXXXX";
  // An empty result means that no temporary folder could be made; the print functions then have no
  // architecture to show.
  if (mkdtemp(folderName) == nullptr) return {};
  const fs::path folder = folderName;

  std::vector<ArchCounts> counts;
  std::vector<std::vector<Job>> jobs;
  for (const char* arch : kCountedArches) {
    ArchCounts& a = counts.emplace_back();
    a.arch = arch;
    // Added in step with counts and before any continue, so that counts[a] and jobs[a] belong to
    // the same architecture even if it ends up without jobs.
    std::vector<Job>& archJobs = jobs.emplace_back();
    const std::string build = source + "/build/" + arch;
    const std::string root = source + "/build/bench-peers/" + arch;
    if (!fs::exists(build + "/bench/count_driver")) {
      a.error = "no " + build + "/bench/count_driver (make bench builds it)";
      continue;
    }
    if (!fs::exists(root + "/.complete")) {
      a.error = "no " + root + " (bench/fetch-peers.sh makes it)";
      continue;
    }
    const auto ours = describe(build, "urn:quorlab:tambril-send");
    if (!ours) {
      a.error = "lv2info cannot read " + build + "/tambril-send.lv2";
      continue;
    }
    // This job alone carries --baseline, so the baseline is counted once per run and not again for
    // each plug-in.
    archJobs.push_back(
        {kCountedOursVst, "--baseline --vst=" + quoted(build + "/carrier_send.so"), {}, {}, {}});
    archJobs.push_back({kCountedOurs,
                        "--carrier --lv2=" + quoted(ours->binary) +
                            " --bundle=" + quoted(build + "/tambril-send.lv2") +
                            " --uri=urn:quorlab:tambril-send --ports=" + quoted(ours->ports),
                        {},
                        {},
                        {}});
    for (const CountedPeer& peer : kCountedPeers) {
      const auto d = describe(root + "/usr/lib/lv2", peer.uri);
      if (!d) {
        // The remaining peers are still queued, but the error makes the print functions show this
        // message instead of the architecture's figures.
        a.error = std::string("lv2info cannot read ") + peer.name + " in " + root;
        continue;
      }
      const std::string bundle = fs::path(d->binary).parent_path().string();
      archJobs.push_back({peer.name,
                          "--lv2=" + quoted(d->binary) + " --bundle=" + quoted(bundle) +
                              " --uri=" + quoted(peer.uri) + " --ports=" + quoted(d->ports),
                          {},
                          {},
                          {}});
    }
  }

  std::vector<std::thread> threads;
  // Starts all runs at once. The threads hold references to jobs and folder, so neither may be
  // changed or resized before the joins below.
  for (std::size_t a = 0; a < counts.size(); ++a) {
    const std::string arch = counts[a].arch;
    const std::string root = source + "/build/bench-peers/" + arch;
    const std::string driver = source + "/build/" + arch + "/bench/count_driver";
    fs::create_directories(folder / arch);
    for (std::size_t j = 0; j < jobs[a].size(); ++j) {
      for (int run = 0; run < 2; ++run) {
        threads.emplace_back([&, a, j, run, root, driver, arch] {
          const fs::path jobFolder = folder / arch;
          // Two indices per job keep the file names apart: job 1 uses 2 for its first run and 3
          // for its second.
          runJob(qemuOf(arch), root, driver, jobFolder, static_cast<int>(j) * 2 + run, jobs[a][j],
                 run);
        });
      }
    }
  }
  for (std::thread& t : threads) t.join();

  for (std::size_t a = 0; a < counts.size(); ++a) {
    for (const Job& job : jobs[a]) {
      if (!job.ran[0] || !job.ran[1]) {
        std::ifstream e(folder / counts[a].arch / "errors");
        std::string first;
        std::getline(e, first);
        counts[a].error = job.plugin + " did not run" + (first.empty() ? "" : ": " + first);
        continue;
      }
      // The counter's raw text is compared, so a difference in any window marks the plug-in; the
      // figures are taken from the first run regardless.
      if (job.counts[0] != job.counts[1]) counts[a].differed.push_back(job.plugin);
      collect(job, counts[a]);
    }
  }
  std::error_code error;
  // Setting the variable to any value keeps the raw files for inspection. The error_code overload
  // keeps a failed removal from throwing and losing the counts.
  if (std::getenv("ZQL_KEEP_COUNTS") == nullptr) fs::remove_all(folder, error);
  return counts;
}

namespace {

// The pattern must take exactly one double; text beyond 63 characters is cut.
std::string cell(const char* pattern, std::optional<double> value) {
  if (!value) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, *value);
  return buffer;
}

std::string pair(const ArchCounts& a, const std::string& plugin, const std::string& workload) {
  return cell("%.1f", a.perFrame(plugin, workload, kTableSizes[0])) + " / " +
         cell("%.1f", a.perFrame(plugin, workload, kTableSizes[1]));
}

// Builds the names under which collect() filed the driver's workloads, two per setting: full and
// full/gain-change, for instance.
std::vector<std::string> carrierWorkloads() {
  std::vector<std::string> names;
  for (const CarrierSetting& s : kSettings) {
    names.push_back(s.name);
    names.push_back(std::string(s.name) + "/gain-change");
  }
  return names;
}

void printGoal(bool met, const std::string& text) {
  std::printf("  [%s] %s\n", met ? "met" : "not met", text.c_str());
}

}  // namespace

void printArchCounts(const std::vector<ArchCounts>& counts) {
  std::printf(
      "\nInstructions per frame inside the plug-in's calls, under qemu-user with our counting\n"
      "plug-in (every architecture, x86_64 too), at defaults, %d / %d frames a block:\n",
      kTableSizes[0], kTableSizes[1]);
  std::printf("  %-9s %-15s %-15s", "", kCountedOurs, kCountedOursVst);
  for (const CountedPeer& p : kCountedPeers) std::printf(" %-15s", p.name);
  std::printf("\n");
  for (const ArchCounts& a : counts) {
    if (!a.error.empty()) {
      std::printf("  %-9s %s\n", a.arch.c_str(), a.error.c_str());
      continue;
    }
    std::printf("  %-9s %-15s %-15s", a.arch.c_str(), pair(a, kCountedOurs, "defaults").c_str(),
                pair(a, kCountedOursVst, "defaults").c_str());
    for (const CountedPeer& p : kCountedPeers) {
      std::printf(" %-15s", pair(a, p.name, "defaults").c_str());
    }
    std::printf("\n");
  }

  std::printf(
      "\nOurs per setting: instructions per frame at 64 / 256 / 1024 / 2048 frames, and the fit\n"
      "over 64 and 2048 frames (fixed per block + per frame); gain-change: the gain moves in\n"
      "every block.\n");
  for (const char* edition : {kCountedOurs, kCountedOursVst}) {
    std::printf("  %s\n", edition);
    for (const std::string& w : carrierWorkloads()) {
      std::printf("    %-22s", w.c_str());
      for (const ArchCounts& a : counts) {
        if (!a.error.empty()) continue;
        std::string sizes;
        // The sizes come from kBlockSizes while the heading above spells them out, so a change to
        // one calls for a change to the other.
        for (int frames : kBlockSizes) {
          if (!sizes.empty()) sizes += " ";
          sizes += cell("%.1f", a.perFrame(edition, w, frames));
        }
        std::printf("  %s: %s (%s + %s)", a.arch.c_str(), sizes.c_str(),
                    cell("%.0f", a.fixedPerBlock(edition, w)).c_str(),
                    cell("%.1f", a.marginalPerFrame(edition, w)).c_str());
      }
      std::printf("\n");
    }
  }
  std::printf("  fixed per block of baseline (c), what every block must do:");
  for (const ArchCounts& a : counts) {
    if (a.error.empty()) {
      // collect() files the baseline under the same word as plug-in and as workload, hence the
      // repeated argument.
      std::printf("  %s %s", a.arch.c_str(),
                  cell("%.0f", a.fixedPerBlock(kCountedFloor, kCountedFloor)).c_str());
    }
  }
  std::printf("\n");
  std::string differed;
  for (const ArchCounts& a : counts) {
    for (const std::string& plugin : a.differed) differed += " " + a.arch + " " + plugin + ";";
  }
  std::printf("  Counted twice: %s\n",
              differed.empty()
                  ? "the same counts both times."
                  : ("the runs differed for" + differed + " the first run is shown").c_str());
}

// Prints three groups of goals: armhf against aarch64, our LV2 edition against the peers, and the
// fixed cost per block. A missing measurement makes a goal not met instead of dropping it.
void printArchGoals(const std::vector<ArchCounts>& counts) {
  const ArchCounts* arm64 = nullptr;
  const ArchCounts* armhf = nullptr;
  for (const ArchCounts& a : counts) {
    if (!a.error.empty()) continue;
    if (a.arch == "aarch64") arm64 = &a;
    if (a.arch == "armhf") armhf = &a;
  }
  {
    double worst = 0.0;
    std::string worstName = "none";
    // Starts out false when either architecture has no usable counts, so the goal cannot pass on
    // an empty comparison.
    bool all = arm64 != nullptr && armhf != nullptr;
    for (const char* edition : {kCountedOurs, kCountedOursVst}) {
      for (const std::string& w : carrierWorkloads()) {
        if (!arm64 || !armhf) break;
        const auto hf = armhf->perFrame(edition, w, kArmhfGoalSize);
        const auto a64 = arm64->perFrame(edition, w, kArmhfGoalSize);
        if (!hf || !a64) {
          all = false;
          continue;
        }
        // 22 instructions on armhf against 20 on aarch64 give 1.1 and pass; 26 against 20 give 1.3
        // and fail.
        const double r = *hf / *a64;
        if (r > kArmhfGoal) all = false;
        if (r > worst) worst = r, worstName = std::string(edition) + " " + w;
      }
    }
    printGoal(all, "armhf per frame at " + std::to_string(kArmhfGoalSize) + " frames at most " +
                       cell("%.1f", kArmhfGoal) + " x aarch64's, every setting; highest " +
                       cell("%.2f", worst) + " (" + worstName + ")");
  }
  for (const ArchCounts& a : counts) {
    if (!a.error.empty()) {
      printGoal(false, a.arch + ": not counted (" + a.error + ")");
      continue;
    }
    for (int frames : kTableSizes) {
      const auto ours = a.perFrame(kCountedOurs, "defaults", frames);
      bool all = ours.has_value();
      std::string text;
      for (int p = 0; p < static_cast<int>(std::size(kCountedPeers)); ++p) {
        const auto peer = a.perFrame(kCountedPeers[p].name, "defaults", frames);
        const auto r = ours && peer ? std::optional(*ours / *peer) : std::nullopt;
        // The first kPeersToBeat peers decide the goal, and an equal cost is not enough. Later
        // peers are just printed, so the order of kCountedPeers matters.
        if (p < kPeersToBeat && (!r || *r >= 1.0)) all = false;
        text += std::string(p == 0 ? "" : ", ") + kCountedPeers[p].name + " " + cell("%.1f", peer) +
                " (" + cell("%.2f", r) + " x)";
      }
      printGoal(all, a.arch + " at " + std::to_string(frames) + " frames, defaults: ours " +
                         cell("%.1f", ours) + " per frame, fewer than the first three of " + text);
    }
  }
  for (const ArchCounts& a : counts) {
    if (!a.error.empty()) continue;
    const auto fixed = a.fixedPerBlock(kCountedOurs, "defaults");
    const auto fixedVst = a.fixedPerBlock(kCountedOursVst, "defaults");
    // The floor is printed for comparison and has no say in whether the goal is met.
    const auto floor = a.fixedPerBlock(kCountedFloor, kCountedFloor);
    printGoal(fixed && fixedVst && *fixed <= kFixedGoal && *fixedVst <= kFixedGoal,
              a.arch + ": fixed instructions per block at defaults " + cell("%.0f", fixed) +
                  " (LV2), " + cell("%.0f", fixedVst) + " (VST 2.4), at most " +
                  cell("%.0f", kFixedGoal) + "; the protocol's floor (baseline c) " +
                  cell("%.0f", floor));
  }
}

}  // namespace zqlbench
