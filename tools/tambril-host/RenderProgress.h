// What render shows while it runs: a progress bar for long files, the
// plug-in's meter and its status line.
#pragma once

#include <cstdint>
#include <string>

namespace zqlhostcli {

// Files at least this long get a progress bar.
constexpr double kLongFileSeconds = 10.0;

// "[#####.....]" with filled cells for done of total.
std::string progressBar(std::int64_t done, std::int64_t total, int width);
// The meter step 0 to 7 as "Signal 5 |#####..|".
std::string meterText(int step);
// Seconds as "12.3 s", or "1:02.5" from a minute on.
std::string durationText(double seconds);

}  // namespace zqlhostcli
