// A host's URI map: every URI gets the next number, the same one each time.
#pragma once

#include <string>
#include <vector>

#include "lv2/urid/urid.h"

namespace zqltest::lv2 {

class UridMap {
 public:
  UridMap() { feature_ = {this, &UridMap::mapUri}; }
  UridMap(const UridMap&) = delete;
  UridMap& operator=(const UridMap&) = delete;

  LV2_URID map(const char* uri) {
    for (std::size_t i = 0; i < uris_.size(); ++i) {
      if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
  }
  LV2_URID_Map* feature() { return &feature_; }

 private:
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
  }

  std::vector<std::string> uris_;
  LV2_URID_Map feature_;
};

}  // namespace zqltest::lv2
