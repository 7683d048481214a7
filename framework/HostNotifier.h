// What a plug-in may tell its host. The host adapter implements it and
// attaches it to the plug-in right after construction.
#pragma once

#include <cstdint>

namespace zql {

class HostNotifier {
 public:
  virtual ~HostNotifier() = default;
  // Control or notifier thread: a parameter's value changed on the plug-in's side.
  virtual void automate(std::int32_t index, float normalized) = 0;
  // Control thread: names or display texts changed; the host should fetch them again.
  virtual void updateDisplay() = 0;
};

}  // namespace zql
