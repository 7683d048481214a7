/*
 * Checks how the shared region file is created, claimed, refused and cached. mapOne goes to
 * detail::mapLinkRegion, which maps anew on each call, and its callers unmap the result; openFrom
 * goes to detail::openLinkRegionFrom, which keeps one mapping for the whole process. That shared
 * mapping outlives a single test, so the fixture forgets it before and after each one. File
 * contents are compared byte for byte, because a refused file must not change at all.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <thread>
#include <vector>

#include "link/LinkWriter.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace zqlcar {
namespace {

using zqltest::Bytes;
using zqltest::headerBytes;
using zqltest::readFile;
using zqltest::writeFile;

constexpr std::size_t kRegionSize = kLinkRegionBytes;

class LinkRegionOpenTest : public testing::Test {
 protected:
  // Without this, openFrom could return a mapping of a file from an earlier test's directory.
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    detail::forgetLinkRegionForTesting();
  }
  void TearDown() override { detail::forgetLinkRegionForTesting(); }

  static LinkRegion* mapOne(const std::string& path) {
    const char* paths[] = {path.c_str()};
    return detail::mapLinkRegion(paths, 1);
  }
  // The pointers borrow from candidates, so they are good only for the duration of the call.
  static LinkRegion* openFrom(const std::vector<std::string>& candidates) {
    std::vector<const char*> paths;
    for (const auto& path : candidates) paths.push_back(path.c_str());
    return detail::openLinkRegionFrom(paths.data(), paths.size());
  }

  zqltest::TempDir dir;
};

TEST_F(LinkRegionOpenTest, CreatesAndClaimsAFreshFile) {
  const std::string path = dir.file("region");
  LinkRegion* region = mapOne(path);
  ASSERT_NE(region, nullptr);

  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // umask can be read only by setting it, so the old value is put back at once. The setting is
  // process-wide, and no other thread should create files in between.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status.st_size, static_cast<off_t>(kRegionSize));
  EXPECT_EQ(status.st_mode & 0777, 0600u & ~mask);
  EXPECT_EQ(region->magic, kLinkMagic);
  EXPECT_EQ(region->version, kLinkVersion);
  for (const LinkBus& bus : region->buses) EXPECT_EQ(bus.writeCount, 0u);
  // Reading the raw bytes pins the order of the two header words and their little-endian form in
  // the file, which the field checks above cannot show.
  const Bytes file = readFile(path);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
            (Bytes{0x32, 0x52, 0x43, 0x54, 0x02, 0x00, 0x00, 0x00}));
  munmap(region, kRegionSize);
}

// What an existing file holds decides whether it is used; a refused file is
// left exactly as it was, a used one only gains the missing header words
// and the missing length.
TEST_F(LinkRegionOpenTest, ExistingFileIsUsedOrLeftUntouched) {
  // Puts nonzero bytes in the middle and at the end, so clearing anything past the header would
  // show. The input must not be empty; in a 100-byte file the marks land at 50 and 99, clear of
  // the 8 header bytes.
  auto withMarker = [](Bytes bytes) {
    bytes[bytes.size() - 1] = 0xA5;
    bytes[bytes.size() / 2] = 0x5A;
    return bytes;
  };
  // A header word that is zero or absent counts as missing and is filled in, but a nonzero word
  // that differs refuses the file, even when the file is only 4 bytes long.
  struct Case {
    const char* name;
    Bytes initial;
    bool opens;
  } cases[] = {
      {"empty file", {}, true},
      {"short zero file", withMarker(Bytes(100, 0)), true},
      {"claimed header", withMarker(headerBytes(kRegionSize, kLinkMagic, 2)), true},
      {"claimed header, larger file", withMarker(headerBytes(kRegionSize + 4096, kLinkMagic, 2)),
       true},
      {"magic without version", headerBytes(kRegionSize, kLinkMagic, 0), true},
      {"version without magic", headerBytes(64, 0, 2), true},
      {"foreign magic", headerBytes(16, 0x12345678, 2), false},
      {"foreign magic, full size", withMarker(headerBytes(kRegionSize, 0x54435231, 2)), false},
      {"version 1", headerBytes(8, kLinkMagic, 1), false},
      {"version 5 without magic", headerBytes(8, 0, 5), false},
      {"foreign magic in a 4-byte file", headerBytes(4, 0xFFFFFFFF, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    writeFile(path, c.initial);
    Bytes expected = c.initial;
    if (c.opens) {
      // The expected file grows but does not shrink: 64 bytes become the region size, while the
      // file with 4096 extra bytes keeps them.
      expected.resize(std::max(expected.size(), kRegionSize), 0);
      std::copy_n(headerBytes(8, kLinkMagic, kLinkVersion).begin(), 8, expected.begin());
    }

    LinkRegion* region = mapOne(path);
    EXPECT_EQ(region != nullptr, c.opens);
    if (region != nullptr) munmap(region, kRegionSize);
    const Bytes after = readFile(path);
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_TRUE(after == expected) << "file contents changed unexpectedly";
  }
}

TEST_F(LinkRegionOpenTest, RefusesPathsThatAreNotPlainFiles) {
  const std::string target = dir.file("target");
  // An empty file is one that would be claimed, so following the symlink would leave a header in
  // it.
  writeFile(target, {});
  ASSERT_EQ(symlink(target.c_str(), dir.file("symlink").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("directory")));

  for (const char* name : {"symlink", "fifo", "directory", "missing/region"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(mapOne(dir.file(name)), nullptr);
  }
  EXPECT_TRUE(readFile(target).empty()) << "the symlink was followed";
}

// Only a first file that cannot be opened sends the open to the second.
TEST_F(LinkRegionOpenTest, FallsBackOnlyWhenTheFirstCannotBeOpened) {
  // The link's target does not exist; the open must fall back rather than create it.
  ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("symlink").c_str()), 0);
  writeFile(dir.file("foreign"), headerBytes(8, 0x12345678, 2));
  struct Case {
    const char* first;
    bool usesSecond;
  } cases[] = {{"missing/region", true}, {"symlink", true}, {"foreign", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Both cases that fall back share one name, so the second of them reopens the file the first
    // one made. The refused case needs its own name, or the check that no second file appears
    // would find that one.
    const std::string second = dir.file(std::string("second-for-") + (c.usesSecond ? "ok" : "no"));
    const std::string first = dir.file(c.first);
    const char* paths[] = {first.c_str(), second.c_str()};
    LinkRegion* region = detail::mapLinkRegion(paths, 2);
    EXPECT_EQ(region != nullptr, c.usesSecond);
    EXPECT_EQ(std::filesystem::exists(second), c.usesSecond);
    if (region != nullptr) munmap(region, kRegionSize);
  }
}

TEST_F(LinkRegionOpenTest, InstancesShareOneMappingUntilForgotten) {
  const std::string path = dir.file("region");
  LinkRegion* first = openFrom({path});
  ASSERT_NE(first, nullptr);
  // Once a mapping is cached, the candidates are not looked at, so the other path is not created.
  EXPECT_EQ(openFrom({dir.file("other")}), first);
  EXPECT_FALSE(std::filesystem::exists(dir.file("other"))) << "opened again despite the cache";

  detail::forgetLinkRegionForTesting();
  EXPECT_EQ(openFrom({dir.file("missing/region")}), nullptr);
  LinkRegion* second = openFrom({path});
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << "a failed open must not be cached, nor the old mapping kept";
  // Writing through first still works because forgetting drops the cached pointer without
  // unmapping the memory.
  first->buses[2].writeCount = 41;  // both map the same file
  EXPECT_EQ(second->buses[2].writeCount, 41u);
  EXPECT_EQ(openFrom({path}), second);
}

TEST_F(LinkRegionOpenTest, RacingOpensAgreeOnOneMapping) {
  constexpr int kThreads = 8;
  const std::string path = dir.file("region");
  // Sized up front so that each thread writes only its own element and nothing moves; the results
  // are read after the joins.
  std::vector<LinkRegion*> results(kThreads, nullptr);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Releases all the threads together, so that their opens overlap instead of the first
      // finishing before the last has started.
      start.arrive_and_wait();
      results[i] = openFrom({path});
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_NE(results[0], nullptr);
  for (int i = 1; i < kThreads; ++i) EXPECT_EQ(results[i], results[0]) << "thread " << i;
}

}  // namespace
}  // namespace zqlcar
