/*
 * Appends calls to a vector under one mutex and wakes waiters on each new entry, so a test thread
 * can wait for calls made on others.
 */
#include "tools/vst2hosting/CallLog.h"

#include <algorithm>

namespace zqlvst2hosting {

void CallLog::record(const HostCall& call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  changed_.notify_all();
}

void CallLog::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

CallLog::Calls CallLog::snapshot() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t CallLog::count(vst::VstInt32 opcode) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      calls_.begin(), calls_.end(), [opcode](const HostCall& c) { return c.opcode == opcode; }));
}

bool CallLog::waitFor(const std::function<bool(const Calls&)>& predicate,
                      std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate runs with the mutex held, so it must use its argument and not call back into
  // this log.
  return changed_.wait_for(lock, timeout, [&] { return predicate(calls_); });
}

}  // namespace zqlvst2hosting
