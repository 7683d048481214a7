/*
 * Plays the host's side of saving and loading state in memory, cutting transfers short or failing
 * them as the StreamShape says, so that a plug-in's handling of partial transfers can be
 * exercised.
 */
#include "tools/claphosting/Streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zqlclaphosting {

ReadStream::ReadStream(std::vector<std::uint8_t> bytes, StreamShape shape)
    : bytes_(std::move(bytes)), shape_(shape) {
  record_.ctx = this;
  record_.read = &ReadStream::read;
}

std::int64_t ReadStream::read(const clap::IStream* stream, void* buffer, std::uint64_t size) {
  auto& self = *static_cast<ReadStream*>(stream->ctx);
  ++self.calls_;
  // Checked first, so the subtraction below cannot wrap. With 10 bytes, step 4 and failAt 6, large
  // reads return 4, 2, then -1. At the end of the data the answer is 0.
  if (self.position_ >= self.shape_.failAt) return -1;
  const std::size_t left = self.bytes_.size() - self.position_;
  const std::size_t n = static_cast<std::size_t>(
      std::min<std::uint64_t>({size, left, self.shape_.step, self.shape_.failAt - self.position_}));
  if (n > 0) std::memcpy(buffer, self.bytes_.data() + self.position_, n);
  self.position_ += n;
  return static_cast<std::int64_t>(n);
}

WriteStream::WriteStream(StreamShape shape) : shape_(shape) {
  record_.ctx = this;
  record_.write = &WriteStream::write;
}

std::int64_t WriteStream::write(const clap::OStream* stream, const void* buffer,
                                std::uint64_t size) {
  auto& self = *static_cast<WriteStream*>(stream->ctx);
  if (self.bytes_.size() >= self.shape_.failAt) return -1;
  // May take less than offered; the caller has to send the rest again.
  const std::size_t n = static_cast<std::size_t>(
      std::min<std::uint64_t>({size, self.shape_.step, self.shape_.failAt - self.bytes_.size()}));
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  self.bytes_.insert(self.bytes_.end(), bytes, bytes + n);
  return static_cast<std::int64_t>(n);
}

}  // namespace zqlclaphosting
