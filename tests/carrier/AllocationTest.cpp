// Counts heap allocations made on the audio thread while blocks run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "tests/carrier/CarrierFixture.h"
#include "tests/carrier/CarrierReference.h"

namespace {
// Replaces the program's global new and delete, counting each new made on a thread that has raised
// its own flag. The test lets a first block prepare the instance, then runs many blocks on a
// second thread with the flag up and expects a count of zero. Allocations on other threads stay
// out of the count.
thread_local bool countingThisThread = false;
std::atomic<int> allocations{0};
}  // namespace

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (countingThisThread) allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so one byte is requested
  // instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    // Going through the throwing form counts this allocation too; the catch keeps the exception
    // inside a noexcept function.
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(AudioThread, BlocksAllocateNothingAfterPrepare) {
  carriertest::Carrier c;
  auto l = carriertest::testSignal(512, 0.7f, 0.0f);
  std::vector<float> outL(512), outR(512);
  float* in[2] = {l.data(), l.data()};
  float* out[2] = {outL.data(), outR.data()};
  c.run(in, out, 512);  // prepares

  std::thread audio([&] {
    countingThisThread = true;
    const float drives[] = {0.0f, 100.0f};
    for (int b = 0; b < 400; ++b) {
      c.plugin().setParameterPlain(zqlcar::kDriveParam, drives[b % 2]);
      c.plugin().setParameterPlain(zqlcar::kMonitorParam, static_cast<float>(b % 2));
      // Lengths run from 64 to 463 and so fit the 512-frame buffers.
      c.run(in, out, 64 + b);
      c.run(in, in, 256);
    }
    countingThisThread = false;
  });
  audio.join();
  // The join above makes the relaxed count final before it is read.
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
