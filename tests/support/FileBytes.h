// Small file helpers for tests that make region files of their own.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zqltest {

using Bytes = std::vector<std::uint8_t>;

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// size bytes, starting with a little-endian magic and version word.
inline Bytes headerBytes(std::size_t size, std::uint32_t magic, std::uint32_t version) {
  Bytes bytes(size, 0);
  for (std::size_t i = 0; i < 4 && i < size; ++i) bytes[i] = std::uint8_t(magic >> (8 * i));
  for (std::size_t i = 0; i < 4 && 4 + i < size; ++i)
    bytes[4 + i] = std::uint8_t(version >> (8 * i));
  return bytes;
}

}  // namespace zqltest
