// tambril-host: a command-line VST 2.4 host for inspecting plug-ins.
#include <iostream>
#include <string_view>

#include "InfoCommand.h"

namespace {

constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "usage: tambril-host info PATH\n"
         "  info PATH   load the plug-in library at PATH and print its record,\n"
         "              parameters and programs\n";
}

}  // namespace

// Help that was asked for goes to standard output with status 0. A wrong call gets the same text
// on standard error with status 2, so it stays apart from the status 1 of a failed load.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
    printUsage(std::cout);
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "info") {
    return zqlhost::runInfo(argv[2], std::cout, std::cerr);
  }
  printUsage(std::cerr);
  return kExitUsage;
}
