// The shared region an instance claims while it is constructed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

// Looks at the file that loading an instance leaves behind: where it lies, its exact size and its
// first eight bytes. The fixture's SetUp does the loading, so the test body just reads.
constexpr const char* kShmPath = "/dev/shm/quorlab_tambril_link_v1";
constexpr const char* kTmpPath = "/tmp/quorlab_tambril_link_v1";
constexpr std::uintmax_t kRegionBytes = 526656;
constexpr std::array<unsigned char, 8> kHeader = {0x32, 0x52, 0x43, 0x54, 0x02, 0x00, 0x00, 0x00};

using LinkRegionFile = LoadedPlugin;

TEST_F(LinkRegionFile, CarriesTheClaimedHeader) {
  // The /dev/shm path wins when both exist; when neither does, the /tmp path is picked and the
  // next assertion names both.
  const std::filesystem::path path = std::filesystem::exists(kShmPath) ? kShmPath : kTmpPath;
  ASSERT_TRUE(std::filesystem::is_regular_file(path))
      << "no region file at " << kShmPath << " or " << kTmpPath;
  EXPECT_EQ(std::filesystem::file_size(path), kRegionBytes) << path;

  std::ifstream file(path, std::ios::binary);
  std::array<unsigned char, 8> header{};
  file.read(reinterpret_cast<char*>(header.data()), header.size());
  // A file shorter than eight bytes fails the stream here, before a partly filled array is
  // compared.
  ASSERT_TRUE(file) << path;
  EXPECT_EQ(header, kHeader) << path;
}

}  // namespace
}  // namespace zqltest::blackbox
