// The host's side of the controller: what the plug-in asks of it, kept in
// order. Control thread.
#pragma once

#include <vector>

#include "tools/vst3hosting/HostObject.h"

namespace zqlvst3hosting {

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
 public:
  struct Edit {
    vst3::ParamID id;
    vst3::ParamValue value;
  };

  vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override {
    edits.push_back({id, value});
    return vst3::kResultOk;
  }
  vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult restartComponent(vst3::int32 flags) override {
    restarts.push_back(flags);
    return vst3::kResultOk;
  }

  std::vector<Edit> edits;
  std::vector<vst3::int32> restarts;
};

}  // namespace zqlvst3hosting
