// Thread-safe record of every call a plug-in makes to the host callback.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "vst2/abi/VstInterface.h"

namespace zqlvst2hosting {

struct HostCall {
  std::thread::id thread;
  vst::VstInt32 opcode = 0;
  vst::VstInt32 index = 0;
  vst::VstIntPtr value = 0;
  float opt = 0.0f;
  bool effectNull = false;
};

class CallLog {
 public:
  using Calls = std::vector<HostCall>;

  void record(const HostCall& call);
  void clear();
  Calls snapshot() const;
  std::size_t count(vst::VstInt32 opcode) const;

  // Blocks until predicate(calls so far) holds or the timeout passes; returns the last verdict.
  bool waitFor(const std::function<bool(const Calls&)>& predicate,
               std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Calls calls_;
};

}  // namespace zqlvst2hosting
