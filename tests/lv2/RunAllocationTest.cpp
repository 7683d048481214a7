// Counts the heap allocations made inside run, by the bundle's binary as
// much as by anything else, through malloc itself.
#include <malloc.h>

#include <atomic>
#include <cstdlib>

#include "tests/lv2/EditionFixture.h"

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
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

namespace zqltest::lv2 {
namespace {

TEST_F(Edition, RunAllocatesNothing) {
  if (!ZQLTEST_OWN_MALLOC) GTEST_SKIP() << "the sanitizer owns malloc";
  InstanceSetup setup;
  setup.maxBlockLength = 1024;
  auto lv2 = makeInstance(setup);
  Stereo in(4096);
  Stereo out(4096);
  in.fill(0);
  const Settings settings[] = {{}, {4, 1, 1, 75, 45}, {18, 3, 0, 100, 100}, {-12, 2, 1, 0, 0}};

  // Probed first, so that a fault shows on this thread's counter only.
  allocations = 0;
  countingThisThread = true;
  void* probe = std::malloc(16);
  countingThisThread = false;
  std::free(probe);
  ASSERT_EQ(allocations.load(), 1) << "malloc is not ours; the count would prove nothing";

  int runs = 0;
  allocations = 0;
  for (int b = 0; b < 200; ++b) {
    setControls(*lv2, settings[b % 4]);
    if (b % 5 == 0) lv2->sendPosition(b % 3, b % 2 ? 1.0f : 0.0f, 1000 * b);
    const bool inPlace = b % 3 == 0;
    Stereo& target = inPlace ? in : out;
    lv2->connectAudio(in.left.data(), in.right.data(), target.left.data(), target.right.data());
    // Longer than announced every seventh block: what fits is conditioned.
    const auto frames = static_cast<std::uint32_t>(b % 7 == 0 ? 4096 : 1 + (b * 37) % 1024);
    countingThisThread = true;
    lv2->run(frames);
    countingThisThread = false;
    ++runs;
  }
  EXPECT_EQ(allocations.load(), 0) << "allocations in " << runs << " runs";

  // After blocks longer than announced, the first run after a new activate
  // starts from the controls in the buffers it has.
  lv2->activate();
  setControls(*lv2, settings[1]);
  allocations = 0;
  countingThisThread = true;
  lv2->run(512);
  countingThisThread = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in the first run after activate";
}

}  // namespace
}  // namespace zqltest::lv2
