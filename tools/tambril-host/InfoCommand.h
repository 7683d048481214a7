// `info PATH`: load a plug-in and print what a host shows of it.
#pragma once

#include <ostream>
#include <string>

namespace zqlhostcli {

// Exit status: 0 on success, 1 when the plug-in cannot be loaded.
int runInfo(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace zqlhostcli
