// The module's factory of its one class: the plug-in of the declaration.
#pragma once

#include "framework/PluginDeclaration.h"
#include "vst3/SingleComponent.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

class ModuleFactory final : public IPluginFactory3 {
 public:
  // `version` is the text the class info gives ("1.0.1").
  ModuleFactory(const PluginDeclaration& declaration, PluginFactory create, const char* version);

  // Any thread. The factory lives as long as the module; the count only
  // tells the host how many references it holds.
  tresult queryInterface(const uint8* iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // Control thread.
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

 private:
  const PluginDeclaration& declaration_;
  const PluginFactory create_;
  const char* const version_;
  const TUID classId_;
  std::atomic<uint32> refs_{0};
};

// The module's factory, with one more reference for the caller; null when
// the declaration cannot be read.
IPluginFactory* moduleFactory(PluginFactory create, const char* version) noexcept;

}  // namespace zql::vst3
