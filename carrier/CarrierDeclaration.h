// The carrier send as data: identity, parameters and factory programs.
#pragma once

#include <cstdint>

#include "framework/PluginDeclaration.h"

namespace zqlcar {

enum ParameterIndex : std::int32_t {
  kGainParam = 0,
  kBusParam = 1,
  kMonitorParam = 2,
  kTiltParam = 3,
  kDriveParam = 4,
  kMeterParam = 5,
  kLedParam = 6,
  kStatusParam = 7,
  kParameterCount = 8,
};

const zql::PluginDeclaration& carrierDeclaration();

}  // namespace zqlcar
