// The reference count of an object the host owns and lends to a plug-in: it
// starts at 1 (the host's own reference) and never frees anything, so that a
// test can check that the plug-in gave back every reference it took.
#pragma once

#include <atomic>
#include <cstring>

#include "vst3/abi/Vst3Interface.h"

namespace zqlvst3hosting {

namespace vst3 = zql::vst3;

inline bool sameId(const vst3::uint8* iid, const vst3::TUID& id) {
  return iid != nullptr && std::memcmp(iid, id.data(), id.size()) == 0;
}

// Implements FUnknown for one host interface I.
template <typename I>
class HostObject : public I {
 public:
  vst3::tresult queryInterface(const vst3::uint8* iid, void** obj) override {
    if (obj == nullptr) return vst3::kInvalidArgument;
    *obj = nullptr;
    if (sameId(iid, vst3::FUnknown::iid) || sameId(iid, I::iid)) {
      addRef();
      *obj = static_cast<I*>(this);
      return vst3::kResultOk;
    }
    return vst3::kNoInterface;
  }
  vst3::uint32 addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  vst3::uint32 release() override {
    const vst3::uint32 before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    // The host's own reference is not the plug-in's to give back.
    if (before <= 1) overReleased_.store(true, std::memory_order_relaxed);
    return before - 1;
  }

  // 1 when only the host holds the object.
  vst3::uint32 references() const { return refs_.load(std::memory_order_relaxed); }
  // True once the plug-in released a reference it did not hold.
  bool overReleased() const { return overReleased_.load(std::memory_order_relaxed); }

 protected:
  HostObject() = default;
  ~HostObject() = default;

 private:
  std::atomic<vst3::uint32> refs_{1};
  std::atomic<bool> overReleased_{false};
};

}  // namespace zqlvst3hosting
