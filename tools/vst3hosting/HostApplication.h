// The context a host hands to initialize: its name, and no objects of its
// own to create.
#pragma once

#include "tools/vst3hosting/HostObject.h"

namespace zqlvst3hosting {

class HostApplication final : public HostObject<vst3::IHostApplication> {
 public:
  vst3::tresult getName(vst3::char16* name) override {
    if (name == nullptr) return vst3::kInvalidArgument;
    const char16_t text[] = u"zqlhost";
    for (std::size_t i = 0; i < std::size(text); ++i) name[i] = text[i];
    return vst3::kResultOk;
  }
  vst3::tresult createInstance(vst3::uint8*, vst3::uint8*, void** obj) override {
    if (obj != nullptr) *obj = nullptr;
    return vst3::kNotImplemented;
  }
};

}  // namespace zqlvst3hosting
