/*
 * Snaps a measured frame rate to a nearby standard rate, or rounds it when none is close.
 */
#include "tools/tambril-linkmon/SampleRate.h"

#include <array>
#include <cmath>

namespace zqlmon {
namespace {

constexpr std::array<int, 11> kStandardRates = {8000,  11025, 16000, 22050,  32000, 44100,
                                                48000, 88200, 96000, 176400, 192000};
constexpr double kTolerance = 0.04;
constexpr double kLowest = 4000.0;
constexpr double kHighest = 400000.0;

}  // namespace

std::optional<int> sampleRateFor(double framesPerSecond) {
  // Rejecting NaN, infinities and extremes first also keeps the rounded value within int.
  if (!std::isfinite(framesPerSecond) || framesPerSecond < kLowest || framesPerSecond > kHighest) {
    return std::nullopt;
  }
  for (const int rate : kStandardRates) {
    // The bands don't overlap: 45000 is within 1764 of 44100 and returns it, while 46000 misses
    // both 44100 and 48000 and stays 46000.
    if (std::fabs(framesPerSecond - rate) <= kTolerance * rate) return rate;
  }
  return static_cast<int>(std::lround(framesPerSecond));
}

}  // namespace zqlmon
