// Recording plug-ins with given declarations: the carrier send's own
// (identity, eight parameters, four programs) and one from a list.
#pragma once

#include <vector>

#include "carrier/CarrierDeclaration.h"
#include "tests/support/TestPlugins.h"

namespace zqltest {

class CarrierLikePlugin final : public RecordingPlugin {
 public:
  CarrierLikePlugin() : RecordingPlugin(zqlcar::carrierDeclaration()) {}
};

class ListPlugin final : public RecordingPlugin {
 public:
  explicit ListPlugin(const std::vector<zql::ParameterInfo>& declared) {
    for (const zql::ParameterInfo& info : declared) addParameter(info);
  }
};

}  // namespace zqltest
