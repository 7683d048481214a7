/*
 * Moves the calling thread into a mount namespace of its own and puts tmpfs mounts over chosen
 * directories there. Each step returns an empty string on success, else a message with the errno
 * text. The namespace has to come first, or the mounts would land in the one shared with other
 * processes.
 */
#include "tests/support/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace zqltest {
namespace {

constexpr const char* kFreshOptions = "mode=1777,size=16m";

// Reads errno, so it must be called directly after the failed call, before anything else can
// overwrite it.
std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string enterPrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return failure("no private mount namespace (unshare)");
  // Nothing mounted from here on may reach the machine's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return failure("mounts cannot be made private");
  }
  return {};
}

std::string mountTmpfs(const std::string& dir, const std::string& options, bool readOnly) {
  const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
  if (mount("tmpfs", dir.c_str(), "tmpfs", flags, options.c_str()) != 0) {
    return failure("cannot mount a tmpfs at " + dir);
  }
  return {};
}

std::string enterPrivateMounts(std::initializer_list<const char*> dirs) {
  if (std::string reason = enterPrivateMountNamespace(); !reason.empty()) return reason;
  // Stops at the first failure; mounts already made stay, and the thread remains in the new
  // namespace.
  for (const char* dir : dirs) {
    if (std::string reason = mountTmpfs(dir, kFreshOptions); !reason.empty()) return reason;
  }
  return {};
}

}  // namespace zqltest
