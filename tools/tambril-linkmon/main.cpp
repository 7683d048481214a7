// tambril-linkmon: shows what the carrier send publishes on the four buses.
#include <iostream>
#include <string>
#include <vector>

#include "tools/tambril-linkmon/Monitor.h"

int main(int argc, char** argv) {
  zqlmon::installStopSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return zqlmon::runLinkmon(args, std::cout, std::cerr);
}
