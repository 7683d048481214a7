/*
 * Forks, runs the check in the child and brings its verdict back over a pipe as one letter
 * followed by the detail text. The parent collects bytes until the pipe closes or the deadline
 * passes, then reaps the child. The exit status is judged before the message, so a pass counts
 * only from a child that also ended with 0.
 */
#include "tests/faults/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace zqltest::faults {
namespace {

// Longest single wait, and so about how late a passed deadline can be noticed.
constexpr int kPollSliceMs = 50;

// Resumes after short writes and interruptions. On any other error it gives up silently; if
// nothing got through, the parent reports a missing verdict.
void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Catches everything, because an exception leaving here would unwind into the child's copy of the
// test runner.
[[noreturn]] void runChild(int fd, const std::function<Outcome()>& check) {
  Outcome outcome;
  try {
    outcome = check();
  } catch (const std::exception& e) {
    outcome = failed(std::string("exception: ") + e.what());
  } catch (...) {
    outcome = failed("unknown exception");
  }
  const char code = outcome.verdict == Verdict::Passed   ? 'P'
                    : outcome.verdict == Verdict::Failed ? 'F'
                                                         : 'S';
  writeAll(fd, std::string(1, code) + outcome.detail);
  close(fd);
  std::exit(0);
}

std::string describeStatus(int status) {
  if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "child exited with " + std::to_string(WEXITSTATUS(status));
  return "child ended oddly";
}

}  // namespace

Outcome runInChild(const std::function<Outcome()>& check, std::chrono::seconds timeout) {
  int fds[2];
  if (pipe(fds) != 0) return failed(std::string("pipe: ") + std::strerror(errno));
  std::fflush(nullptr);  // else the child writes the parent's buffered output again
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return failed(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    close(fds[0]);
    runChild(fds[1], check);
  }
  // The parent must drop its own write end, or read would never see the end of the pipe and each
  // check would last until the timeout.
  close(fds[1]);

  std::string message;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      break;
    }
    pollfd readable{fds[0], POLLIN, 0};
    // Covers both an empty slice and an interrupted poll; either way the deadline is looked at
    // again.
    if (poll(&readable, 1, kPollSliceMs) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    message.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  if (timedOut) return failed("child timed out");
  // A child that sent 'P' and then failed in its exit handlers still lands here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return failed(describeStatus(status) + (message.empty() ? "" : " after: " + message));
  }
  if (message.empty()) return failed("child sent no verdict");
  const std::string detail = message.substr(1);
  switch (message[0]) {
    case 'P':
      return passed();
    case 'S':
      return skipped(detail);
    default:
      return failed(detail);
  }
}

}  // namespace zqltest::faults
