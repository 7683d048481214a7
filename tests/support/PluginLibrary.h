// The built plug-in library (the suite's last argument), opened with dlopen,
// and instances of it made with a host callback of the test's own.
#pragma once

#include <dlfcn.h>

#include <string>

#include "tests/support/TestArguments.h"
#include "vst2/abi/VstInterface.h"

namespace zqltest {

// Loads the plug-in binary named by the last leftover test argument and creates effects through
// its exported entry point. The constructor opens the library and then looks up the entry; a
// failure at either step is kept as text instead of thrown, so callers check ok() and print
// error(). Effects run code inside the library, so they must be done with before the PluginLibrary
// that made them is destroyed.
inline std::string pluginLibraryPath() {
  const auto& args = testArguments();
  return args.empty() ? std::string() : args.back();
}

class PluginLibrary {
 public:
  PluginLibrary() : PluginLibrary(pluginLibraryPath()) {}
  explicit PluginLibrary(const std::string& path) {
    if (path.empty()) {
      error_ = "pass the plug-in library path as the last argument";
      return;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols out of later lookups by other libraries.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* reason = dlerror();
      error_ = reason != nullptr ? reason : "dlopen failed";
      return;
    }
    entry_ = reinterpret_cast<vst::VstPluginMainProc>(dlsym(handle_, "VSTPluginMain"));
    if (entry_ == nullptr) error_ = "no VSTPluginMain in " + path;
  }
  ~PluginLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Tests the entry, not the handle: a library that opens but lacks the symbol is not ok, though
  // the destructor still closes it.
  bool ok() const { return entry_ != nullptr; }
  const std::string& error() const { return error_; }
  vst::AEffect* create(vst::audioMasterCallback host) const {
    return entry_ != nullptr ? entry_(host) : nullptr;
  }

 private:
  void* handle_ = nullptr;
  vst::VstPluginMainProc entry_ = nullptr;
  std::string error_;
};

inline vst::VstIntPtr dispatch(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index = 0,
                               vst::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

}  // namespace zqltest
