// The reference count of an object handed to a host: it starts at 1, as a
// new instance does.
#pragma once

#include <atomic>

#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

class RefCount {
 public:
  uint32 add() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The count after this release; 0 means the caller destroys the object.
  // A release past 0 stays at 0.
  uint32 drop() {
    uint32 current = count_.load(std::memory_order_relaxed);
    while (current != 0 &&
           !count_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
    }
    return current == 0 ? 0 : current - 1;
  }
  uint32 value() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32> count_{1};
};

// True when the 16 bytes at `iid` are the id of interface I.
template <typename I>
bool isInterface(const uint8* iid) {
  for (std::size_t i = 0; i < I::iid.size(); ++i) {
    if (iid[i] != I::iid[i]) return false;
  }
  return true;
}

}  // namespace zql::vst3
