// Test entry shared by every suite: a region of the program's own where it
// may have one, and a suite that runs no test fails.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/PrivateRegion.h"
#include "tests/support/TestArguments.h"

namespace {
std::vector<std::string> arguments;
}

const std::vector<std::string>& zqltest::testArguments() { return arguments; }

int main(int argc, char** argv) {
  const zqltest::PrivateRegion& region = zqltest::enterPrivateRegion();
  if (region.ownShm) {
    std::printf("region: a /dev/shm of this program's own\n");
  } else {
    std::printf("region: the machine's, shared (%s)\n", region.reason.c_str());
  }
  testing::InitGoogleTest(&argc, argv);
  arguments.assign(argv + 1, argv + argc);
  const int result = RUN_ALL_TESTS();
  if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test ran\n");
    return 1;
  }
  return result;
}
