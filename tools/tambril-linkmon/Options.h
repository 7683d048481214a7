// Command line of tambril-linkmon.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zqlmon {

enum class Mode { Live, Once, Json, Record, Help, Version };

struct Options {
  Mode mode = Mode::Live;
  std::string region;  // empty: where the plug-in puts it
  int recordBus = 0;   // index 0 to 3 ("Bus 1" is 0)
  std::string recordFile;
  double seconds = 0.0;
  std::optional<int> sampleRate;  // of the recording; estimated when absent
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is valid
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
void printUsage(std::ostream& out);
// One line: the program and the project version.
void printVersion(std::ostream& out);

}  // namespace zqlmon
