// Any LV2 plug-in, ours or a peer, run as a host runs it: every port
// connected by the list the benchmark read from the plug-in's Turtle (see
// portsFromList), controls at their defaults, an empty event sequence on
// each atom input, the map, options and bounded-block-length features.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "tests/lv2/support/UridMap.h"

namespace zqlbench {

struct Lv2Port {
  enum Kind { AudioIn, AudioOut, ControlIn, ControlOut, AtomIn, AtomOut, Other } kind;
  std::string symbol;
  float value = 0.0f;  // a control input's default
};

// "kind:symbol:default" entries joined by ',' (kinds ai ao ci co ti to x);
// empty when the text is not such a list.
std::vector<Lv2Port> portsFromList(const std::string& list);

class Lv2Plugin {
 public:
  Lv2Plugin(const std::string& binary, const std::string& bundle, const std::string& uri,
            const std::vector<Lv2Port>& ports, int frames);
  ~Lv2Plugin();
  Lv2Plugin(const Lv2Plugin&) = delete;
  Lv2Plugin& operator=(const Lv2Plugin&) = delete;

  bool ok() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }
  // A control input's value; false when there is no such port.
  bool setControl(const std::string& symbol, float value);
  // Empties the atom ports for the next run, as a host does between runs.
  void prepareRun();
  void run() { descriptor_->run(handle_, static_cast<std::uint32_t>(frames_)); }

 private:
  int frames_;
  const LV2_Descriptor* descriptor_ = nullptr;
  LV2_Handle handle_ = nullptr;
  zqltest::lv2::UridMap map_;
  std::vector<Lv2Port> ports_;
  std::vector<std::vector<float>> audio_;
  std::vector<float> controls_;
  std::vector<std::vector<std::uint64_t>> atoms_;  // 8-byte aligned
  std::vector<bool> atomIsInput_;
  std::int32_t blockLength_ = 0;
  float sampleRate_ = 0.0f;
  std::vector<LV2_Options_Option> options_;
  std::string error_;
};

}  // namespace zqlbench
