// The body of LLVMFuzzerTestOneInput for the targets that read their input
// from the front: each input against the target's long-lived instances.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"

namespace zqlfuzz {

template <void (*test)(Instances&, FuzzInput&)>
int runInput(const std::uint8_t* data, std::size_t size) {
  static Instances instances;
  FuzzInput in(data, size);
  test(instances, in);
  return 0;
}

}  // namespace zqlfuzz
