// What the test process holds: its threads and its heap.
#pragma once

#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace zqlhost::blackbox {

inline std::size_t threadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// A joined thread can linger in /proc for a moment; poll until the count drops.
inline bool threadCountFallsTo(std::size_t expected,
                               std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (threadCount() > expected) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Bytes the C library's allocator has handed out and not yet taken back
// (also right under an emulator, where the resident size is the emulator's).
inline std::size_t heapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace zqlhost::blackbox
