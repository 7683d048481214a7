// Switches denormal flushing on for the current thread while in scope and
// restores the caller's floating-point control register on every exit. The
// register is written only when that changes it: writing costs more than
// reading.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zql {

class ScopedFlushToZero {
 public:
#if defined(__aarch64__)
  static constexpr std::uint64_t kFlushBit = std::uint64_t{1} << 24;  // FPCR.FZ
  ScopedFlushToZero() {
    asm volatile("mrs %0, fpcr" : "=r"(saved_));
    if ((saved_ & kFlushBit) != kFlushBit) asm volatile("msr fpcr, %0" : : "r"(saved_ | kFlushBit));
  }
  ~ScopedFlushToZero() {
    if (current() != saved_) asm volatile("msr fpcr, %0" : : "r"(saved_));
  }
  static std::uint64_t current() {
    std::uint64_t value;
    asm volatile("mrs %0, fpcr" : "=r"(value));
    return value;
  }

 private:
  std::uint64_t saved_;
#elif defined(__arm__)
  static constexpr std::uint32_t kFlushBit = std::uint32_t{1} << 24;  // FPSCR.FZ
  ScopedFlushToZero() {
    asm volatile("vmrs %0, fpscr" : "=r"(saved_));
    if ((saved_ & kFlushBit) != kFlushBit)
      asm volatile("vmsr fpscr, %0" : : "r"(saved_ | kFlushBit));
  }
  ~ScopedFlushToZero() {
    if (current() != saved_) asm volatile("vmsr fpscr, %0" : : "r"(saved_));
  }
  static std::uint32_t current() {
    std::uint32_t value;
    asm volatile("vmrs %0, fpscr" : "=r"(value));
    return value;
  }

 private:
  std::uint32_t saved_;
#elif defined(__x86_64__) || defined(__i386__)
  // MXCSR flush-to-zero (bit 15) and denormals-are-zero (bit 6).
  static constexpr unsigned kFlushBit = (1u << 15) | (1u << 6);
  ScopedFlushToZero() : saved_(_mm_getcsr()) {
    if ((saved_ & kFlushBit) != kFlushBit) _mm_setcsr(saved_ | kFlushBit);
  }
  ~ScopedFlushToZero() {
    if (current() != saved_) _mm_setcsr(saved_);
  }
  static unsigned current() { return _mm_getcsr(); }

 private:
  unsigned saved_;
#else
#error "flush-to-zero is not implemented for this processor"
#endif

 public:
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;
};

}  // namespace zql
