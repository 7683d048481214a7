// The state streams a host hands to save and load: bytes in memory, given
// or taken at most `step` bytes a call, and an error from a chosen offset on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "clap/abi/ClapInterface.h"

namespace zqlclaphosting {

namespace clap = zql::clap;

constexpr std::size_t kNoError = std::numeric_limits<std::size_t>::max();

struct StreamShape {
  std::size_t step = kNoError;    // the most bytes one call moves
  std::size_t failAt = kNoError;  // a call at or past this offset answers -1
};

class ReadStream {
 public:
  explicit ReadStream(std::vector<std::uint8_t> bytes, StreamShape shape = {});
  ReadStream(const ReadStream&) = delete;
  ReadStream& operator=(const ReadStream&) = delete;

  const clap::IStream* record() const { return &record_; }
  std::size_t position() const { return position_; }
  std::uint32_t calls() const { return calls_; }

 private:
  static std::int64_t read(const clap::IStream* stream, void* buffer, std::uint64_t size);

  std::vector<std::uint8_t> bytes_;
  StreamShape shape_;
  std::size_t position_ = 0;
  std::uint32_t calls_ = 0;
  clap::IStream record_{};
};

class WriteStream {
 public:
  explicit WriteStream(StreamShape shape = {});
  WriteStream(const WriteStream&) = delete;
  WriteStream& operator=(const WriteStream&) = delete;

  const clap::OStream* record() const { return &record_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static std::int64_t write(const clap::OStream* stream, const void* buffer, std::uint64_t size);

  std::vector<std::uint8_t> bytes_;
  StreamShape shape_;
  clap::OStream record_{};
};

}  // namespace zqlclaphosting
