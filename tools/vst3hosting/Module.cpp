/*
 * Finds a plug-in's binary, opens it with dlopen and takes a factory from its entry points, then
 * undoes this in reverse. The library handle, exit procedure and factory pointer show how far
 * loading got, and unload acts on whichever of them are set. The class queries ask the factory for
 * index 0 and give zeroed results when there is no factory.
 */
#include "tools/vst3hosting/Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstring>

namespace zqlvst3hosting {
namespace {

constexpr char kBundleSuffix[] = ".vst3";

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

Module::~Module() { unload(); }

std::string Module::machineFolder() {
  struct utsname name {};
  if (::uname(&name) != 0) return {};
  return std::string(name.machine) + "-linux";
}

// For example, "/a/Foo.vst3/" and "x86_64-linux" give "/a/Foo.vst3/Contents/x86_64-linux/Foo.so".
// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is the
// stem.
std::string Module::modulePathIn(const std::string& bundle, const std::string& folder) {
  std::string trimmed = bundle;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  std::string stem = trimmed.substr(trimmed.find_last_of('/') + 1);
  const std::size_t suffix = sizeof(kBundleSuffix) - 1;
  if (stem.size() > suffix && stem.compare(stem.size() - suffix, suffix, kBundleSuffix) == 0) {
    stem.resize(stem.size() - suffix);
  }
  return trimmed + "/Contents/" + folder + "/" + stem + ".so";
}

// Clears exit_ without calling it, so a caller whose ModuleEntry has succeeded must call
// ModuleExit first.
bool Module::fail(const std::string& why) {
  error_ = why;
  if (library_ != nullptr) dlclose(library_);
  library_ = nullptr;
  exit_ = nullptr;
  factory_ = nullptr;
  return false;
}

bool Module::load(const std::string& path) {
  unload();
  error_.clear();
  modulePath_ = isDirectory(path) ? modulePathIn(path, machineFolder()) : path;
  // RTLD_NOW makes an unresolved function fail here and not at its first call.
  library_ = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* reason = dlerror();
    return fail(reason != nullptr ? reason : "dlopen failed");
  }
  const auto entry =
      reinterpret_cast<vst3::ModuleEntryProc>(dlsym(library_, vst3::kModuleEntryProcName));
  exit_ = reinterpret_cast<vst3::ModuleExitProc>(dlsym(library_, vst3::kModuleExitProcName));
  const auto getFactory =
      reinterpret_cast<vst3::GetFactoryProc>(dlsym(library_, vst3::kGetFactoryProcName));
  if (entry == nullptr || exit_ == nullptr || getFactory == nullptr) {
    return fail("an entry point is missing in " + modulePath_);
  }
  if (!entry(library_)) return fail("ModuleEntry answered false");
  factory_ = getFactory();
  if (factory_ == nullptr) {
    // ModuleEntry succeeded, so it is paired with ModuleExit before fail closes the library.
    exit_();
    return fail("GetPluginFactory gave no factory");
  }
  return true;
}

// The order matters: release and exit_ run code inside the library, so dlclose comes last. Each
// pointer is cleared after use, which makes a second call do nothing and keep the recorded
// answers.
void Module::unload() {
  if (factory_ != nullptr) {
    factoryReleaseAnswer_ = factory_->release();
    factory_ = nullptr;
  }
  if (exit_ != nullptr) {
    exitAnswer_ = exit_();
    exit_ = nullptr;
  }
  if (library_ != nullptr) {
    dlclose(library_);
    library_ = nullptr;
  }
}

vst3::PClassInfo2 Module::classInfo2() const {
  vst3::PClassInfo2 info{};
  if (factory_ == nullptr) return info;
  void* object = nullptr;
  if (factory_->queryInterface(vst3::IPluginFactory2::iid.data(), &object) == vst3::kResultOk) {
    auto* factory2 = static_cast<vst3::IPluginFactory2*>(object);
    factory2->getClassInfo2(0, &info);
    // Gives back the reference queryInterface added, so that the factory's count at unload is not
    // raised by this query.
    factory2->release();
  }
  return info;
}

vst3::TUID Module::classId() const {
  vst3::TUID id{};
  vst3::PClassInfo info{};
  if (factory_ != nullptr && factory_->getClassInfo(0, &info) == vst3::kResultOk) {
    std::memcpy(id.data(), info.cid, id.size());
  }
  return id;
}

}  // namespace zqlvst3hosting
