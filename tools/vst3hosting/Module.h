// A VST 3 module loaded as a Linux host loads it: the bundle's binary for
// this machine, ModuleEntry, GetPluginFactory, and on unload the factory's
// release, ModuleExit and dlclose.
#pragma once

#include <string>

#include "vst3/abi/Vst3Interface.h"

namespace zqlvst3hosting {

namespace vst3 = zql::vst3;

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The folder of Contents/ a host on this machine looks in: uname -m, "-linux".
  static std::string machineFolder();
  // BUNDLE/Contents/FOLDER/NAME.so, NAME being the bundle's name without ".vst3".
  static std::string modulePathIn(const std::string& bundle, const std::string& folder);

  // A bundle folder (its module for this machine) or a module file. False,
  // with error(), when it does not load, lacks an entry point, or
  // ModuleEntry or GetPluginFactory fails.
  bool load(const std::string& path);
  // Releases the factory, calls ModuleExit and closes the library. Safe to
  // call when nothing is loaded.
  void unload();

  // The factory, with the reference GetPluginFactory gave; null when not loaded.
  vst3::IPluginFactory* factory() const { return factory_; }
  // The factory's class info 0 and its class id.
  vst3::PClassInfo2 classInfo2() const;
  vst3::TUID classId() const;

  const std::string& error() const { return error_; }
  const std::string& modulePath() const { return modulePath_; }
  // What the factory's release and ModuleExit answered at the last unload.
  vst3::uint32 factoryReleaseAnswer() const { return factoryReleaseAnswer_; }
  bool exitAnswer() const { return exitAnswer_; }

 private:
  bool fail(const std::string& why);

  void* library_ = nullptr;
  vst3::ModuleExitProc exit_ = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  std::string modulePath_;
  std::string error_;
  vst3::uint32 factoryReleaseAnswer_ = 0;
  bool exitAnswer_ = false;
};

}  // namespace zqlvst3hosting
