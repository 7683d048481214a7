// `render PLUGIN IN.wav OUT.wav`: runs an audio file through a plug-in.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/tambril-host/ParameterSettings.h"

namespace zqlhostcli {

struct RenderOptions {
  std::string plugin;
  std::string input;
  std::string output;
  std::string program;  // empty: the plug-in's own start-up values
  std::vector<Assignment> assignments;
  int blockSize = 512;
};

// The arguments after "render". False, with error, when they are not valid.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& options,
                        std::string& error);

void printRenderUsage(std::ostream& out);

// Exit status: 0 written, 1 failed. terminal: redraw one progress line in
// place instead of printing a line per tenth of a long file.
int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err,
              bool terminal = false);

}  // namespace zqlhostcli
