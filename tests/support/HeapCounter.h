// Counts the heap allocations made on one thread while counting is on, by
// a loaded plug-in as much as by anything else: the program that links
// HeapCounter.cpp replaces malloc itself. Not with a sanitizer, which owns
// malloc: there replaced() is false.
#pragma once

namespace zqltest::heap {

// Whether this program replaces malloc (false under a sanitizer).
bool replaced();
// Whether a malloc on this thread shows on the counter.
bool counting();

void start();  // counts this thread's allocations from 0 on
int stop();    // stops counting; the allocations since start

// Allocations made by the callable on this thread.
template <typename Work>
int allocationsIn(Work&& work) {
  start();
  work();
  return stop();
}

}  // namespace zqltest::heap
