// Memory that ends where an inaccessible page begins: a read past its end
// crashes, with or without the sanitizers.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace zqltest::lv2 {

// Movable neither by copy nor by assignment, since the destructor unmaps the one mapping it holds;
// check ok() before using data().
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t bytes) : bytes_(bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds the size up to whole pages and adds one page for the guard: with 4096-byte pages, 100
    // bytes give 4096 + 4096 = 8192.
    mapped_ = (bytes + page - 1) / page * page + page;
    void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<std::uint8_t*>(base);
    std::uint8_t* guard = base_ + mapped_ - page;
    // The data ends exactly at the guard, so 100 bytes start at offset 3996 and the start is
    // generally not page aligned. If mprotect fails, data_ stays null while base_ still lets the
    // destructor unmap.
    if (mprotect(guard, page, PROT_NONE) == 0) data_ = guard - bytes;
  }
  ~GuardedBuffer() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::uint8_t* data() { return data_; }
  std::size_t size() const { return bytes_; }

 private:
  std::size_t bytes_;
  std::size_t mapped_ = 0;
  std::uint8_t* base_ = nullptr;
  std::uint8_t* data_ = nullptr;
};

}  // namespace zqltest::lv2
