#include "vst3/StateStream.h"

#include <algorithm>

namespace zql::vst3 {
namespace {

constexpr int32 kReadPiece = 4096;

}  // namespace

bool writeStream(IBStream& stream, const std::vector<std::uint8_t>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto piece = static_cast<int32>(std::min<std::size_t>(bytes.size() - written, 1 << 30));
    int32 done = 0;
    // The stream takes a non-const buffer; it only reads it.
    auto* data = const_cast<std::uint8_t*>(bytes.data() + written);
    if (stream.write(data, piece, &done) != kResultOk || done <= 0 || done > piece) return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

bool readStream(IBStream& stream, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t piece[kReadPiece];
  for (;;) {
    int32 done = 0;
    const tresult result = stream.read(piece, kReadPiece, &done);
    if (done < 0 || done > kReadPiece) return false;
    if (bytes.size() + static_cast<std::size_t>(done) > kMaxStateBytes) return false;
    bytes.insert(bytes.end(), piece, piece + done);
    // A stream ends with an empty read or a "false"; a short read is not the end.
    if (result != kResultOk || done == 0) return result == kResultOk || result == kResultFalse;
  }
}

}  // namespace zql::vst3
