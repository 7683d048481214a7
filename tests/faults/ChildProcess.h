// Runs a check in a forked child, so that what it does to the process (a
// mount namespace, a crash, a hang) stays there. The verdict comes back
// through a pipe; a crash, a hang or a sanitizer's exit code is a failure.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace zqltest::faults {

enum class Verdict { Passed, Failed, Skipped };

struct Outcome {
  Verdict verdict = Verdict::Passed;
  std::string detail;  // what failed, or why it was skipped
};

inline Outcome passed() { return {}; }
inline Outcome failed(std::string detail) { return {Verdict::Failed, std::move(detail)}; }
inline Outcome skipped(std::string detail) { return {Verdict::Skipped, std::move(detail)}; }

// The child ends with exit(), so that a leak check at exit still runs there.
Outcome runInChild(const std::function<Outcome()>& check, std::chrono::seconds timeout);

}  // namespace zqltest::faults
