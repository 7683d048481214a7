// A plug-in whose every text is longer than the host buffer it is copied
// into, by a little and by far, so that a copy past its bound is caught.
#pragma once

#include <string>

#include "framework/Plugin.h"

namespace zqlfuzz {

class LongTextPlugin final : public zql::Plugin {
 public:
  LongTextPlugin() {
    name = kEffectName;
    vendor = kVendor;
    for (std::size_t length : {31, 32, 33, 63, 64, 65, 300}) {
      zql::ParameterInfo info;
      info.kind = zql::ParameterKind::Float;
      info.id = std::string(length, 'i');
      info.name = std::string(length, 'n');
      info.unit = std::string(length, 'u');
      info.min = -1e30f;
      info.max = 1e30f;
      info.decimals = static_cast<std::int32_t>(length);
      addParameter(info);
    }
    addParameter(zql::ParameterInfo::makeChoice(
        "labels", std::string(40, 'c').c_str(),
        {std::string(31, 'a'), std::string(32, 'b'), std::string(100, 'c')}, 2));
    for (std::size_t length : {24, 25, 80}) addProgram(std::string(length, 'p').c_str(), {1e30f});
  }

  void process(zql::ProcessContext&) override {}

 private:
  // 32 and 64 are the limits of the identity texts.
  static constexpr const char* kEffectName = "effect-name-of-more-than-thirty-two-characters";
  static constexpr const char* kVendor =
      "vendor-string-of-more-than-sixty-four-characters-which-the-host-cuts-short";
};

}  // namespace zqlfuzz
