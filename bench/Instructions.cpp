#include "bench/Instructions.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zqlbench {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string selfPath() {
  std::error_code error;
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
    if (cost || text.find(":hostCallback ") == std::string::npos) continue;
    std::string digits;
    for (char c : text.substr(0, text.find_first_of("(:"))) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (!digits.empty()) cost = std::stod(digits);
  }
  pclose(pipe);
  return cost;
}

}  // namespace

bool valgrindAvailable() { return std::system("command -v valgrind >/dev/null 2>&1") == 0; }

std::optional<Instructions> countInstructions(const Options& options, const std::string& workload,
                                              int frames, int blocks) {
  char folder[] = "/tmp/carrier-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return std::nullopt;
  const std::filesystem::path out = std::filesystem::path(folder) / "callgrind.out";

  std::string command = "valgrind --tool=callgrind --separate-threads=yes";
  command += " --toggle-collect=zqlbench_measured_blocks";
  command += " --callgrind-out-file=" + quoted(out.string());
  command += " " + quoted(selfPath());
  command += " --library=" + quoted(options.library);
  for (const Peer& peer : options.peers) command += " --peer=" + quoted(peer.library);
  command += " --workload=" + quoted(workload);
  command += " --workload-frames=" + std::to_string(frames);
  command += " --workload-blocks=" + std::to_string(blocks);
  command += " >/dev/null 2>&1";

  std::optional<Instructions> result;
  const double measuredFrames = static_cast<double>(frames) * blocks;
  // The measured blocks run on the main thread, the first one.
  const std::string mainThread = out.string() + "-01";
  if (std::system(command.c_str()) == 0) {
    if (auto total = totalOf(mainThread)) {
      result = Instructions{*total / measuredFrames, std::nullopt};
      if (auto host = hostCallbackCost(mainThread)) result->hostPerFrame = *host / measuredFrames;
    }
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return result;
}

}  // namespace zqlbench
