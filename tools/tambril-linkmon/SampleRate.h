// The sample rate of a recording, measured from block time stamps.
#pragma once

#include <optional>

namespace zqlmon {

// The standard rate within 4 % of a measured frame rate; otherwise the
// measurement rounded. Nothing for a measurement no audio device makes.
std::optional<int> sampleRateFor(double framesPerSecond);

}  // namespace zqlmon
