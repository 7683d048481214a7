/*
 * Replaces the C allocation functions for the whole process and forwards them to glibc's own,
 * counting the calls of threads that have switched counting on. start() zeroes one shared counter
 * and marks the calling thread; stop() clears the mark and returns the count, so both belong on
 * the same thread. Under the address or thread sanitizer nothing is replaced.
 */
#include "tests/support/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZQLTEST_OWN_MALLOC 0
#else
#define ZQLTEST_OWN_MALLOC 1
#endif

namespace {
__thread bool countingThisThread = false;
std::atomic<int> allocations{0};

[[maybe_unused]] void noteAllocation() {
  if (countingThisThread) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if ZQLTEST_OWN_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
  noteAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  noteAllocation();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
// Counted once, through memalign. On failure it returns the error and leaves *out alone.
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

namespace zqltest::heap {

bool replaced() { return ZQLTEST_OWN_MALLOC != 0; }

bool counting() {
  // Tries one malloc, once per process, to see whether calls really arrive here. The first call
  // resets the counter, so it must not fall between a start() and its stop().
  static const bool ours = [] {
    if (!ZQLTEST_OWN_MALLOC) return false;
    start();
    void* probe = std::malloc(16);
    const int seen = stop();
    std::free(probe);
    return seen == 1;
  }();
  return ours;
}

void start() {
  allocations = 0;
  countingThisThread = true;
}

int stop() {
  countingThisThread = false;
  return allocations.load();
}

}  // namespace zqltest::heap
