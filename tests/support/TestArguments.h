#pragma once

#include <string>
#include <vector>

namespace zqltest {

// The command-line arguments GoogleTest did not take, after the program name.
const std::vector<std::string>& testArguments();

}  // namespace zqltest
