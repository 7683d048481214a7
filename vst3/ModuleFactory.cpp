/*
 * Presents the plug-in's declaration to a VST 3 host as a factory with a single class, and creates
 * its components. moduleFactory builds the one factory on first use and hands out the same object
 * afterwards. The host reads the class records at index 0, then passes the class id found there to
 * createInstance. The three record methods share two templates, so the id and texts agree
 * whichever record the host reads.
 */
#include "vst3/ModuleFactory.h"

#include <cstring>
#include <new>

#include "framework/PluginFactory.h"
#include "vst3/ClassInfo.h"
#include "vst3/RefCount.h"
#include "vst3/Utf16.h"

namespace zql::vst3 {

// The declaration and the version text are kept by reference and pointer, not copied, so both must
// outlive the factory.
ModuleFactory::ModuleFactory(const PluginDeclaration& declaration, PluginFactory create,
                             const char* version)
    : declaration_(declaration),
      create_(create),
      version_(version),
      classId_(classIdOf(declaration.uniqueId)) {}

tresult ModuleFactory::queryInterface(const uint8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kInvalidArgument;
  // The four interfaces form one inheritance chain, so a single pointer serves for all of them.
  if (isInterface<FUnknown>(iid) || isInterface<IPluginFactory>(iid) ||
      isInterface<IPluginFactory2>(iid) || isInterface<IPluginFactory3>(iid)) {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  return kNoInterface;
}

uint32 ModuleFactory::addRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 ModuleFactory::release() {
  uint32 current = refs_.load(std::memory_order_relaxed);
  // Stops at 0, where a plain subtraction would wrap the unsigned count to 4294967295. Reaching 0
  // destroys nothing, because the factory is a static object.
  while (current != 0 &&
         !refs_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
  }
  return current == 0 ? 0 : current - 1;
}

tresult ModuleFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  // Fields not written below stay zero, which the host reads as empty texts.
  std::memset(info, 0, sizeof(*info));
  copyText(info->vendor, declaration_.vendor);
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

int32 ModuleFactory::countClasses() { return 1; }

namespace {

// Cleared, then the fields every class record begins with.
template <typename Record>
void fillClassHeader(Record& info, const TUID& classId, const char* name) {
  // This wipes the whole record, so the header must be filled before the details.
  std::memset(&info, 0, sizeof(info));
  std::memcpy(info.cid, classId.data(), classId.size());
  info.cardinality = kManyInstances;
  copyText(info.category, kAudioEffectClass);
  copyText(info.name, name);
}

// The fields of the second and the Unicode record, in their own text kinds.
template <typename Record>
void fillClassDetails(Record& info, const PluginTraits& traits, const char* version) {
  copyText(info.subCategories, subCategoriesOf(traits));
  copyText(info.vendor, traits.vendor);
  copyText(info.version, version);
  copyText(info.sdkVersion, kSdkVersionText);
}

}  // namespace

tresult ModuleFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (info == nullptr || index != 0) return kInvalidArgument;
  fillClassHeader(*info, classId_, declaration_.name);
  return kResultOk;
}

tresult ModuleFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (info == nullptr || index != 0) return kInvalidArgument;
  fillClassHeader(*info, classId_, declaration_.name);
  fillClassDetails(*info, declaration_, version_);
  return kResultOk;
}

tresult ModuleFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (info == nullptr || index != 0) return kInvalidArgument;
  fillClassHeader(*info, classId_, declaration_.name);
  fillClassDetails(*info, declaration_, version_);
  return kResultOk;
}

tresult ModuleFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  // The id is 16 raw bytes despite its character pointer type and may contain zeros, so a string
  // compare would not do.
  if (std::memcmp(cid, classId_.data(), classId_.size()) != 0) return kNoInterface;
  SingleComponent* component = nullptr;
  try {
    component = new SingleComponent(create_);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
  // A new component has count 1. A successful query makes it 2 and the release below leaves 1 for
  // the host. If the interface is unknown, the count is still 1, so the release deletes the
  // component and obj stays null.
  const tresult result = component->queryInterface(reinterpret_cast<const uint8*>(iid), obj);
  // The caller keeps the reference the query gave, or none.
  component->release();
  return result;
}

tresult ModuleFactory::setHostContext(FUnknown*) { return kResultOk; }

IPluginFactory* moduleFactory(PluginFactory create, const char* version) noexcept {
  try {
    // Built once, even with several threads calling; later calls do not use their arguments. If
    // construction throws, the next call tries again.
    static ModuleFactory factory(pluginDeclaration(), create, version);
    factory.addRef();
    return &factory;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace zql::vst3
