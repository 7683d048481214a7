// tambril-host: a command-line VST 2.4 host for inspecting plug-ins and
// rendering audio files through them.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tambril-host/InfoCommand.h"
#include "tools/tambril-host/RenderCommand.h"

namespace {

constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "usage: tambril-host info PATH\n"
         "       tambril-host render PLUGIN IN.wav OUT.wav [options]\n"
         "       tambril-host --version\n"
         "  info PATH   load the plug-in library at PATH and print its record,\n"
         "              parameters and programs\n";
  zqlhostcli::printRenderUsage(out);
}

// An empty message prints the usage alone. The text goes to stderr, and the result is meant to be
// returned from main as the exit status.
int usageError(const std::string& message) {
  if (!message.empty()) std::cerr << "tambril-host: " << message << "\n\n";
  printUsage(std::cerr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The size is tested before args[0] is read. An extra argument, as in "--version x", matches no
  // branch and ends as a usage error.
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    printUsage(std::cout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "tambril-host " ZQL_VERSION "\n";
    return 0;
  }
  if (args.size() == 2 && args[0] == "info") {
    return zqlhostcli::runInfo(args[1], std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "render") {
    zqlhostcli::RenderOptions options;
    std::string error;
    if (!zqlhostcli::parseRenderOptions({args.begin() + 1, args.end()}, options, error)) {
      return usageError(error);
    }
    // Bad arguments returned above with status 2; from here runRender's own status is passed on.
    // Progress is redrawn in place only when stdout is a terminal, not a pipe or file.
    return zqlhostcli::runRender(options, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
  }
  return usageError({});
}
