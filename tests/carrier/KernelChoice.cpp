// With ZQL_TEST_VFP_KERNELS in the environment, read when the suite loads,
// the 32-bit ARM build runs the kernels without NEON even where the
// processor has NEON (as qemu's default one does), so that one suite tests
// both: every case must give the same bits either way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "carrier/NeonConditioning.h"

namespace {

#if defined(__arm__)
class VfpKernels : public testing::Environment {
 public:
  void SetUp() override { zqlcar::kernels::chooseNeonForTesting(false); }
};

[[maybe_unused]] const testing::Environment* const vfpKernels =
    std::getenv("ZQL_TEST_VFP_KERNELS") != nullptr
        ? testing::AddGlobalTestEnvironment(new VfpKernels)
        : nullptr;
#endif

}  // namespace
