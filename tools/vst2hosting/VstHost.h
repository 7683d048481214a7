// A small VST 2.4 host: loads one plug-in library, creates one instance and
// drives it only through its effect record. Every host callback is logged.
#pragma once

#include <optional>
#include <string>

#include "tools/vst2hosting/CallLog.h"
#include "vst2/abi/VstInterface.h"

namespace zqlvst2hosting {

struct HostSettings {
  vst::VstIntPtr versionAnswer = 2400;  // 0 makes a plug-in refuse to start
  double sampleRate = 44100.0;
  vst::VstInt32 blockSize = 512;
  bool answerTimeInfo = true;  // false: audioMasterGetTime answers null
  bool recordCalls = true;     // false: answer without logging, as a lean host would
  std::string vendor = "zqlhost";
  std::string product = "zqlhost";
};

class Host {
 public:
  explicit Host(HostSettings settings = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // dlopen the library and call its entry function. False, with error(), when
  // the library, the entry function or the instance is missing.
  bool load(const std::string& path);
  // effClose, then dlclose. Safe to call when nothing is loaded.
  void unload();

  vst::AEffect* effect() const { return effect_; }
  const std::string& error() const { return error_; }
  HostSettings& settings() { return settings_; }
  vst::VstTimeInfo& timeInfo() { return timeInfo_; }
  CallLog& calls() { return calls_; }
  // Calls that could not be attributed to any Host (for example after effClose).
  static CallLog& strayCalls();
  // The callback every plug-in gets; calls with a registered effect record
  // are answered by its Host.
  static vst::audioMasterCallback callback();

  // What a host usually sends after loading: effOpen, sample rate, block size.
  void open();
  // effMainsChanged 1 and effStartProcess; suspend() undoes both.
  void resume();
  void suspend();

  vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f);
  // A text opcode into a generous zeroed buffer.
  std::string text(vst::VstInt32 opcode, vst::VstInt32 index = 0);
  std::string effectName() { return text(vst::effGetEffectName); }
  std::string vendorString() { return text(vst::effGetVendorString); }
  std::string productString() { return text(vst::effGetProductString); }
  std::string parameterName(vst::VstInt32 index) { return text(vst::effGetParamName, index); }
  std::string parameterLabel(vst::VstInt32 index) { return text(vst::effGetParamLabel, index); }
  std::string parameterDisplay(vst::VstInt32 index) { return text(vst::effGetParamDisplay, index); }
  std::string currentProgramName() { return text(vst::effGetProgramName); }
  // effGetProgramNameIndexed; nullopt when the plug-in does not answer it.
  std::optional<std::string> programNameIndexed(vst::VstInt32 index);
  // The indexed name, or else select the program, read its name and reselect the old one.
  std::string programName(vst::VstInt32 index);
  vst::VstIntPtr canDo(const char* what);

  void setParameter(vst::VstInt32 index, float value);
  float getParameter(vst::VstInt32 index);
  // processReplacing with the given channel arrays, then advance the time info's
  // sample position; nothing when the plug-in has no processReplacing.
  void process(float** inputs, float** outputs, vst::VstInt32 frames);

  // Answers one host callback for this Host's plug-in.
  vst::VstIntPtr answer(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                        vst::VstIntPtr value, void* ptr, float opt);

 private:
  HostSettings settings_;
  vst::VstTimeInfo timeInfo_{};
  CallLog calls_;
  void* library_ = nullptr;
  vst::AEffect* effect_ = nullptr;
  std::string error_;
};

}  // namespace zqlvst2hosting
