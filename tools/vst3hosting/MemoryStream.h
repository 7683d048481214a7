// IBStream over bytes in memory, as a host hands one to getState and
// setState. A stream can be told to give at most so many bytes per read, or
// to fail every write, as some hosts' streams do.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/vst3hosting/HostObject.h"

namespace zqlvst3hosting {

class MemoryStream final : public HostObject<vst3::IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult tell(vst3::int64* pos) override;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::int64_t position() const { return position_; }
  void rewind() { position_ = 0; }
  // 0: no limit.
  void limitReads(vst3::int32 bytesPerRead) { readLimit_ = bytesPerRead; }
  void failWrites(bool fail) { failWrites_ = fail; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
  vst3::int32 readLimit_ = 0;
  bool failWrites_ = false;
};

}  // namespace zqlvst3hosting
