/*
 * Formats progress, meter steps and durations as short display texts; the functions keep no state
 * and are independent of one another.
 */
#include "tools/tambril-host/RenderProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zqlhostcli {
namespace {
constexpr int kMeterSteps = 7;
}

std::string progressBar(std::int64_t done, std::int64_t total, int width) {
  const double fraction =
      total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                : 0.0;
  // Rounding down keeps the last cell empty until the end: 999 of 1000 at width 10 fills 9 cells.
  const auto filled = static_cast<std::size_t>(std::floor(fraction * width));
  return "[" + std::string(filled, '#') +
         std::string(static_cast<std::size_t>(width) - filled, '.') + "]";
}

std::string meterText(int step) {
  step = std::clamp(step, 0, kMeterSteps);
  return "Signal " + std::to_string(step) + " |" +
         std::string(static_cast<std::size_t>(step), '#') +
         std::string(static_cast<std::size_t>(kMeterSteps - step), '.') + "|";
}

std::string durationText(double seconds) {
  char text[32];
  seconds = std::round(seconds * 10.0) / 10.0;  // so that 119.97 s is 2:00.0
  // The rounding above comes first, so 59.96 is already 60.0 here and prints as 1:00.0, not "60.0
  // s".
  if (seconds < 60.0) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else {
    const int minutes = static_cast<int>(seconds / 60.0);
    // 62.5 gives 1 minute and 2.5 seconds, padded to "1:02.5".
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
  }
  return text;
}

}  // namespace zqlhostcli
