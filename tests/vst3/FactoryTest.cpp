// The module as a host scans it: the bundle's folders, the entry points,
// the factory and its one class.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "tests/support/FileBytes.h"
#include "tests/vst3/EditionFixture.h"
#include "tools/vst3hosting/Utf16Text.h"

namespace zqltest::vst3edition {
namespace {

// "zql.vst3.cid" followed by the VST 2.4 unique id 'QTxS', big-endian.
constexpr vst3::TUID kClassId = {0x7A, 0x71, 0x6C, 0x2E, 0x76, 0x73, 0x74, 0x33,
                                 0x2E, 0x63, 0x69, 0x64, 0x51, 0x54, 0x78, 0x53};

// With the error_code overload, a folder that cannot be opened gives an empty set instead of an
// exception, and the caller's comparison then fails with a readable difference. Files are
// collected as well as folders, and the set makes directory order irrelevant.
std::set<std::string> foldersOf(const std::string& dir) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// For most architectures the folder is the name plus "-linux", so x86_64 gives x86_64-linux. armhf
// is not a name the machine reports, so it maps to the two 32-bit ARM machine names instead.
std::set<std::string> expectedFolders() {
  const std::string arch = ZQLTEST_ARCH;
  if (arch == "armhf") return {"armv7l-linux", "armv8l-linux"};
  return {arch + "-linux"};
}

TEST_F(Edition, BundleHoldsTheSameModuleInEveryFolderThisArchitectureLooksIn) {
  const std::string contents = bundleDir() + "/Contents";
  // The whole set is compared, so an extra entry under Contents fails just as a missing one does.
  EXPECT_EQ(foldersOf(contents), expectedFolders());
  EXPECT_EQ(module().modulePath(), Module::modulePathIn(bundleDir(), Module::machineFolder()));
  const auto reference = readFile(module().modulePath());
  // Two empty reads would compare equal in the loop below, so the reference must hold bytes first.
  ASSERT_FALSE(reference.empty());
  for (const std::string& folder : expectedFolders()) {
    const std::string path = Module::modulePathIn(bundleDir(), folder);
    EXPECT_EQ(foldersOf(contents + "/" + folder), std::set<std::string>{"TAMBRIL Send.so"})
        << folder;
    // A plain boolean check keeps a mismatch from printing two whole binaries; the path is enough
    // to find it.
    EXPECT_TRUE(readFile(path) == reference) << path << " differs";
  }
}

TEST_F(Edition, FactoryAndClassInfo) {
  vst3::IPluginFactory& factory = *module().factory();
  vst3::PFactoryInfo info;
  // Filling the struct with a non-zero pattern exposes fields the factory leaves unwritten: the
  // vendor string matches only if its terminating zero was written too.
  std::memset(&info, 0xA5, sizeof(info));
  ASSERT_EQ(factory.getFactoryInfo(&info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "QUORLAB");
  EXPECT_EQ(info.flags & vst3::PFactoryInfo::kUnicode, vst3::PFactoryInfo::kUnicode);
  ASSERT_EQ(factory.countClasses(), 1);

  vst3::PClassInfo c1{};
  ASSERT_EQ(factory.getClassInfo(0, &c1), vst3::kResultOk);
  // A class id is 16 raw bytes without a terminator, so it is compared by length and not as a
  // string.
  EXPECT_EQ(std::memcmp(c1.cid, kClassId.data(), 16), 0);
  EXPECT_STREQ(c1.category, "Audio Module Class");
  EXPECT_STREQ(c1.name, "TAMBRIL Send");
  EXPECT_EQ(c1.cardinality, vst3::kManyInstances);

  const vst3::PClassInfo2 c2 = module().classInfo2();
  EXPECT_EQ(std::memcmp(c2.cid, kClassId.data(), 16), 0);
  EXPECT_STREQ(c2.category, "Audio Module Class");
  EXPECT_STREQ(c2.name, "TAMBRIL Send");
  EXPECT_STREQ(c2.vendor, "QUORLAB");
  EXPECT_STREQ(c2.version, ZQLTEST_VERSION);
  // rfind with position 0 can match only at the start, which makes it a prefix test: "Fx|Delay"
  // gives 0, while "Delay|Fx" gives npos.
  EXPECT_EQ(std::string(c2.subCategories).rfind("Fx", 0), 0u) << c2.subCategories;
  EXPECT_EQ(std::string(c2.subCategories).find("Instrument"), std::string::npos);
  EXPECT_EQ(std::string(c2.sdkVersion).rfind("VST 3", 0), 0u) << c2.sdkVersion;

  void* object = nullptr;
  // A successful query adds a reference to the factory, which the release at the end of the test
  // gives back. The module is shared by the whole program, so a reference kept here would also
  // upset the count in EachLoadHoldsOneFactoryReference.
  ASSERT_EQ(factory.queryInterface(vst3::IPluginFactory3::iid.data(), &object), vst3::kResultOk);
  auto* factory3 = static_cast<vst3::IPluginFactory3*>(object);
  vst3::PClassInfoW cw{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &cw), vst3::kResultOk);
  EXPECT_EQ(std::memcmp(cw.cid, kClassId.data(), 16), 0);
  EXPECT_EQ(zqlvst3hosting::utf8Of(cw.name, 64), "TAMBRIL Send");
  EXPECT_EQ(zqlvst3hosting::utf8Of(cw.vendor, 64), "QUORLAB");
  EXPECT_EQ(zqlvst3hosting::utf8Of(cw.version, 64), ZQLTEST_VERSION);
  EXPECT_STREQ(cw.subCategories, c2.subCategories);
  factory3->release();
}

TEST_F(Edition, FactoryRefusesWhatItDoesNotMake) {
  vst3::IPluginFactory& factory = *module().factory();
  vst3::PClassInfo info{};
  // The factory has one class, so -1 and 1 are the indices on either side of the valid 0.
  for (const vst3::int32 index : {-1, 1}) {
    EXPECT_NE(factory.getClassInfo(index, &info), vst3::kResultOk) << "class " << index;
  }
  EXPECT_NE(factory.getClassInfo(0, nullptr), vst3::kResultOk);
  EXPECT_NE(factory.getFactoryInfo(nullptr), vst3::kResultOk);
  void* object = nullptr;
  ASSERT_EQ(factory.queryInterface(vst3::IPluginFactory3::iid.data(), &object), vst3::kResultOk);
  auto* factory3 = static_cast<vst3::IPluginFactory3*>(object);
  vst3::PClassInfo2 info2{};
  vst3::PClassInfoW infoW{};
  EXPECT_NE(factory3->getClassInfo2(1, &info2), vst3::kResultOk);
  EXPECT_NE(factory3->getClassInfo2(0, nullptr), vst3::kResultOk);
  EXPECT_NE(factory3->getClassInfoUnicode(1, &infoW), vst3::kResultOk);
  EXPECT_NE(factory3->getClassInfoUnicode(0, nullptr), vst3::kResultOk);
  factory3->release();
  vst3::TUID other = kClassId;
  // Flipping the lowest bit of the last byte turns 0x53 into 0x52. Only a comparison that covers
  // all 16 bytes can tell this id from the real one.
  other[15] ^= 1;
  // createInstance takes ids as character pointers, but they point at the 16 raw bytes, not at a
  // hex text.
  const auto* cid = reinterpret_cast<vst3::FIDString>(kClassId.data());
  const auto* otherCid = reinterpret_cast<vst3::FIDString>(other.data());
  const auto* component = reinterpret_cast<vst3::FIDString>(vst3::IComponent::iid.data());
  const auto* stream = reinterpret_cast<vst3::FIDString>(vst3::IBStream::iid.data());
  const struct {
    const char* name;
    vst3::FIDString cid;
    vst3::FIDString iid;
  } cases[] = {
      {"another class id", otherCid, component},
      {"an interface the class lacks", cid, stream},
      {"no class id", nullptr, component},
      {"no interface id", cid, nullptr},
  };
  for (const auto& c : cases) {
    // The pointer starts out non-null, so finding null afterwards proves that the refused call
    // cleared it.
    void* object = &info;
    EXPECT_NE(factory.createInstance(c.cid, c.iid, &object), vst3::kResultOk) << c.name;
    EXPECT_EQ(object, nullptr) << c.name;
  }
  EXPECT_NE(factory.createInstance(cid, component, nullptr), vst3::kResultOk);
}

// Each GetPluginFactory gives the caller a reference of its own.
TEST_F(Edition, EachLoadHoldsOneFactoryReference) {
  // The fixture's module is already loaded by SetUp, so this is a second load of the same bundle
  // in one process and has to reach the same factory object. After unload, one reference remains:
  // the fixture's own.
  Module second;
  ASSERT_TRUE(second.load(bundleDir())) << second.error();
  EXPECT_EQ(second.factory(), module().factory());
  second.unload();
  EXPECT_EQ(second.factoryReleaseAnswer(), 1u) << "the first module's reference is left";
  EXPECT_TRUE(second.exitAnswer());
  vst3::PClassInfo info{};
  // The second module's exit must leave the first usable, so the shared factory is asked once
  // more.
  EXPECT_EQ(module().factory()->getClassInfo(0, &info), vst3::kResultOk);
}

}  // namespace
}  // namespace zqltest::vst3edition
