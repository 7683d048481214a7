// What the test process holds: its threads, its mappings and its heap.
#pragma once

#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZQLTEST_SANITIZER_HEAP 1
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zqltest {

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

// The count before a test starts threads of its own. A sanitizer starts a
// thread of its own beside the first one a program makes: make that happen,
// then let the joined thread leave /proc.
inline std::size_t baselineThreadCount() {
  const std::size_t before = threadCount();
  std::thread([] {}).join();
  threadCountFallsTo(before, std::chrono::milliseconds(200));
  return threadCount();
}

inline std::size_t mappingCount() {
  std::ifstream maps("/proc/self/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(maps, line);) ++count;
  return count;
}

// Bytes handed out and not yet given back: the sanitizer's allocator when
// there is one, else the C library's (also right under an emulator, where
// the resident size is the emulator's).
inline std::size_t heapBytesInUse() {
#if defined(ZQLTEST_SANITIZER_HEAP)
  return __sanitizer_get_current_allocated_bytes();
#elif __GLIBC_PREREQ(2, 33)
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  // The older form's int fields are enough for the heaps of these tests.
  const struct mallinfo info = mallinfo();
  return static_cast<unsigned>(info.uordblks) + static_cast<unsigned>(info.hblkhd);
#endif
}

}  // namespace zqltest
