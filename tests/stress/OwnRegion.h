// Gives a test program a /dev/shm of its own before its first test, so that
// its instances publish into a region file nobody else reads or writes, and
// the machine's is left alone. Where that is not permitted they share the
// machine's region, under the suite's link_region lock. Register it once per
// program: testing::AddGlobalTestEnvironment(new zqltest::OwnRegion).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/stress/PrivateMounts.h"

namespace zqltest {

class OwnRegion : public testing::Environment {
 public:
  // Runs on the main thread before any test has started a thread, so that
  // every thread started later shares the private mount.
  void SetUp() override {
    const std::string reason = enterPrivateMounts({"/dev/shm"});
    if (reason.empty()) {
      std::printf("region: a /dev/shm of this program's own\n");
    } else {
      std::printf("region: the machine's, shared (%s)\n", reason.c_str());
    }
  }
};

}  // namespace zqltest
