// The VST 2.4 build of the same plug-in, loaded as a host loads it, as the
// reference the LV2 edition is compared with. No time information.
#pragma once

#include <string>

#include "vst2/abi/VstInterface.h"

namespace zqltest::lv2 {

class VstReference {
 public:
  VstReference(const std::string& library, double sampleRate, int blockSize);
  ~VstReference();
  VstReference(const VstReference&) = delete;
  VstReference& operator=(const VstReference&) = delete;

  bool ok() const { return effect_ != nullptr; }
  const std::string& error() const { return error_; }
  void setNormalized(int index, float value);
  void setProgram(int index);
  void process(float** inputs, float** outputs, int frames);
  // As a host that stops the plug-in, sets the sample rate again and starts
  // it: the plug-in prepares afresh.
  void restart(double sampleRate);

 private:
  void* library_ = nullptr;
  vst::AEffect* effect_ = nullptr;
  std::string error_;
};

}  // namespace zqltest::lv2
