// Counts the heap allocations a thread makes, through malloc itself: the
// program that links AllocationCounter.cpp replaces malloc, calloc,
// realloc and the aligned forms for everything in the process, so that
// allocations by a loaded plug-in count as much as the program's own.
#pragma once

namespace zqltest {

// False where a sanitizer owns malloc and nothing is counted.
bool allocationsCounted();

// Counts the allocations of the constructing thread while it lives.
class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Stops counting; the allocations made since construction.
  int stop();
};

}  // namespace zqltest
