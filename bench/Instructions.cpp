/*
 * Counts instructions by starting this same program again under callgrind with a single workload,
 * then reading the profile it leaves in a temporary folder. One helper builds the command, hands
 * the profile to a reader and removes the folder, so a reader must extract all it needs before it
 * returns. Totals are read from the file directly, while costs per function come from the text
 * that callgrind_annotate prints. Failures come back as empty results rather than exceptions from
 * the child run.
 */
#include "bench/Instructions.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace zqlbench {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  // Inside single quotes the shell has no escape, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string selfPath() {
  std::error_code error;
  // The link names the running binary whatever the working directory or argv[0]; on an error the
  // path is empty.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// The collected total of a callgrind output file ("totals:" or "summary:").
std::optional<double> totalOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* key : {"totals:", "summary:"}) {
      if (line.rfind(key, 0) == 0) {
        std::istringstream fields(line.substr(std::string(key).size()));
        double total = 0.0;
        // The first matching line with a readable number wins; a key without one lets the search
        // go on.
        if (fields >> total) return total;
      }
    }
  }
  return std::nullopt;
}

// Inclusive cost of our host's callback entry, from callgrind_annotate.
std::optional<double> hostCallbackCost(const std::string& file) {
  const std::string command =
      "callgrind_annotate --inclusive=yes --threshold=100 " + quoted(file) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::optional<double> cost;
  char line[4096];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    const std::string text = line;
    // Later lines are still read once the cost is known, so that the tool can finish writing
    // before the pipe is closed.
    if (cost || text.find(":hostCallback ") == std::string::npos) continue;
    std::string digits;
    // Cutting at the first bracket or colon keeps the percentage out of the number: "517,000
    // (25.38%)" yields 517000.
    for (char c : text.substr(0, text.find_first_of("(:"))) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (!digits.empty()) cost = std::stod(digits);
  }
  pclose(pipe);
  return cost;
}

// A function's name without parameters, clones and the anonymous namespace.
std::string shortName(std::string name) {
  // The namespace marker must go before the cut at the first bracket, as its own bracket would
  // otherwise end the name: "(anonymous namespace)::f(int)" becomes f.
  for (const std::string noise : {"(anonymous namespace)::", " [clone .part.0]"}) {
    for (std::size_t at; (at = name.find(noise)) != std::string::npos;)
      name.erase(at, noise.size());
  }
  return name.substr(0, name.find('('));
}

// Exclusive cost of every function, from callgrind_annotate: lines such as
// "517,000 (25.38%)  ???:ns::f(int) [/path/lib.so]".
std::map<std::pair<std::string, std::string>, double> functionCostsOf(const std::string& file) {
  std::map<std::pair<std::string, std::string>, double> costs;
  const std::string command =
      "callgrind_annotate --inclusive=no --threshold=100 " + quoted(file) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return costs;
  char line[8192];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    const std::string text = line;
    const std::size_t open = text.find(" (");
    const std::size_t colon = text.find(':');
    const std::size_t object = text.rfind(" [");
    // Headings and other text lack one of the three marks or have them in another order, and are
    // passed over.
    if (open == std::string::npos || colon == std::string::npos || object == std::string::npos ||
        colon < open || object < colon) {
      continue;
    }
    std::string digits;
    for (char c : text.substr(0, open)) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.empty() || text.find("PROGRAM TOTALS") != std::string::npos) continue;
    std::string path = text.substr(object + 2);
    path = path.substr(0, path.find(']'));
    const std::string name = shortName(text.substr(colon + 1, object - colon - 1));
    // Adds instead of assigning, since overloads and clones share one shortened name within a
    // library and their costs belong together.
    costs[{name, path.substr(path.find_last_of('/') + 1)}] += std::stod(digits);
  }
  pclose(pipe);
  return costs;
}

// Runs the workload under callgrind and hands the main thread's output file
// to `read`; false when the run failed.
template <typename Read>
bool underCallgrind(const Options& options, const std::string& workload, int frames, int blocks,
                    Read&& read) {
  char folder[] = "/tmp/carrier-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, so the array holds the real folder name from here
  // on.
  if (mkdtemp(folder) == nullptr) return false;
  const std::filesystem::path out = std::filesystem::path(folder) / "callgrind.out";

  std::string command = "valgrind --tool=callgrind --separate-threads=yes";
  // Collection is on only while this function runs, so loading and set-up in the child outside it
  // are not counted.
  command += " --toggle-collect=zqlbench_measured_blocks";
  command += " --callgrind-out-file=" + quoted(out.string());
  command += " " + quoted(selfPath());
  command += " --library=" + quoted(options.library);
  command += " --lv2-bundle=" + quoted(options.lv2Bundle);
  // The child needs the same peers as the parent, or a workload named after one could not be found
  // there.
  for (const Peer& peer : options.peers) command += " --peer=" + quoted(peer.library);
  command += " --workload=" + quoted(workload);
  command += " --workload-frames=" + std::to_string(frames);
  command += " --workload-blocks=" + std::to_string(blocks);
  command += " >/dev/null 2>&1";

  // The measured blocks run on the main thread, the first one.
  const bool ran = std::system(command.c_str()) == 0 && read(out.string() + "-01");
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return ran;
}

}  // namespace

bool valgrindAvailable() { return std::system("command -v valgrind >/dev/null 2>&1") == 0; }

std::optional<Instructions> countInstructions(const Options& options, const std::string& workload,
                                              int frames, int blocks) {
  std::optional<Instructions> result;
  const double measuredFrames = static_cast<double>(frames) * blocks;
  underCallgrind(options, workload, frames, blocks, [&](const std::string& file) {
    const auto total = totalOf(file);
    if (!total) return false;
    result = Instructions{*total / measuredFrames, std::nullopt};
    // An unknown host share leaves that one field empty and does not discard the total.
    if (auto host = hostCallbackCost(file)) result->hostPerFrame = *host / measuredFrames;
    return true;
  });
  return result;
}

std::vector<FunctionCost> countFunctions(const Options& options, const std::string& workload,
                                         int small, int large, int blocks) {
  std::map<std::pair<std::string, std::string>, double> costs[2];
  for (int run = 0; run < 2; ++run) {
    const bool ok = underCallgrind(options, workload, run == 0 ? small : large, blocks,
                                   [&](const std::string& file) {
                                     costs[run] = functionCostsOf(file);
                                     // A profile without any function line is treated like a
                                     // failed run.
                                     return !costs[run].empty();
                                   });
    if (!ok) return {};
  }
  // Takes the union of both runs, so a function seen at one block size only is kept and costs 0 at
  // the other. Just the keys are used below.
  std::map<std::pair<std::string, std::string>, double> keys = costs[0];
  keys.insert(costs[1].begin(), costs[1].end());
  std::vector<FunctionCost> functions;
  for (const auto& [key, unused] : keys) {
    const auto cost = [&](int run) {
      const auto it = costs[run].find(key);
      return it == costs[run].end() ? 0.0 : it->second / blocks;
    };
    // Draws a straight line through two points. With 1000 instructions per block at 64 frames and
    // 5480 at 512, the slope is 4480 / 448 = 10 per frame and the fixed part 1000 - 640 = 360.
    // Equal block sizes would divide by zero, and a cost that grows faster than the frames can
    // make the fixed part negative.
    const double perFrame = (cost(1) - cost(0)) / (large - small);
    functions.push_back({key.first, key.second, cost(0) - perFrame * small, perFrame});
  }
  return functions;
}

}  // namespace zqlbench
