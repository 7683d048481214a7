// What instances cost while they are not processing: the notifier threads
// of prepared instances, and the host's state and description requests.
#pragma once

#include <cstddef>
#include <string>

namespace zqlbench {

struct IdleCost {
  bool ok = false;
  int instances = 0;
  double seconds = 0.0;
  double cpuSecondsPerInstanceSecond = 0.0;
};

// Creates and prepares `instances` instances, processes nothing for
// `seconds` and measures the process's CPU time meanwhile.
IdleCost measureIdle(const std::string& library, int instances, double seconds);

// The same for `threads` bare threads that only sleep 5 ms at a time, as the
// notifier does: what the sleep loop alone costs on this machine.
IdleCost measureSleepLoop(int threads, double seconds);

struct RequestCost {
  bool answered = false;
  std::size_t bytes = 0;
  double microseconds = 0.0;  // per request, mean over many
};

RequestCost measureGetChunk(const std::string& library);
RequestCost measureDescribe(const std::string& library);

}  // namespace zqlbench
