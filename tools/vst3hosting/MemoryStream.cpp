/*
 * Serves reads and writes from one byte vector and one position they share. Each successful read
 * or write moves the position by the bytes it handled, so bytes just written are read back only
 * after a seek or rewind. Reads stop at the end of the vector, and writes extend it.
 */
#include "tools/vst3hosting/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace zqlvst3hosting {

vst3::tresult MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // The inner max covers a position that seek put past the end. With 10 bytes, asking 4 at
  // position 8 gives 2, and at position 15 gives 0, still with kResultOk.
  std::int64_t n = std::min<std::int64_t>(numBytes, std::max<std::int64_t>(0, size - position_));
  if (readLimit_ > 0) n = std::min<std::int64_t>(n, readLimit_);
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<vst3::int32>(n);
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::write(void* buffer, vst3::int32 numBytes,
                                  vst3::int32* numBytesWritten) {
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (failWrites_) return vst3::kInternalError;
  if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
  // Overwrites in place and grows only as needed: 4 bytes at position 8 of 10 make the size 12.
  const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(numBytes);
  if (bytes_.size() < end) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(numBytes));
  position_ = static_cast<std::int64_t>(end);
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
  std::int64_t base = 0;
  switch (mode) {
    case vst3::IBStream::kIBSeekSet:
      break;
    case vst3::IBStream::kIBSeekCur:
      base = position_;
      break;
    case vst3::IBStream::kIBSeekEnd:
      base = static_cast<std::int64_t>(bytes_.size());
      break;
    default:
      return vst3::kInvalidArgument;
  }
  // A target before the start is refused and the position stays unchanged.
  if (base + pos < 0) return vst3::kResultFalse;
  position_ = base + pos;
  if (result != nullptr) *result = position_;
  return vst3::kResultOk;
}

vst3::tresult MemoryStream::tell(vst3::int64* pos) {
  if (pos == nullptr) return vst3::kInvalidArgument;
  *pos = position_;
  return vst3::kResultOk;
}

}  // namespace zqlvst3hosting
