/*
 * Appends calls, broken rules and messages to three lists and hands out copies of them. One mutex
 * guards all three, so different threads may record and read at once, and clear empties them in
 * one step.
 */
#include "tools/claphosting/CallLog.h"

#include <algorithm>

namespace zqlclaphosting {

void CallLog::record(const HostCall& call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
}

void CallLog::violation(const std::string& what) {
  std::lock_guard lock(mutex_);
  violations_.push_back(what);
}

void CallLog::log(std::int32_t severity, const std::string& text) {
  std::lock_guard lock(mutex_);
  messages_.push_back({severity, text});
}

void CallLog::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  violations_.clear();
  messages_.clear();
}

// The copy is made before the lock is released, so a caller can walk it while other threads go on
// recording.
std::vector<HostCall> CallLog::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t CallLog::count(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                [&](const HostCall& c) { return c.name == name; }));
}

std::vector<std::string> CallLog::violations() const {
  std::lock_guard lock(mutex_);
  return violations_;
}

std::vector<LogMessage> CallLog::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

}  // namespace zqlclaphosting
