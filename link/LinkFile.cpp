/*
 * Opens, checks, maps and timestamps for both sides of the link. A caller opens a candidate path,
 * tests the descriptor, then maps it; the descriptor stays the caller's to close, and the mapping
 * outlives it. No state is kept between calls.
 */
#include "link/LinkFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace zqlcar {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr std::uint64_t kNanosPerSecond = 1000000000;

int openOne(const char* path, LinkFileAccess access) {
  if (access == LinkFileAccess::Write) {
    return ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  }
  // O_NONBLOCK: a FIFO planted at the path must not hang the open.
  return ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

}  // namespace

LinkFileOpen openLinkFile(const char* const* paths, std::size_t pathCount, LinkFileAccess access) {
  LinkFileOpen opened;
  for (std::size_t i = 0; i < pathCount; ++i) {
    if (paths[i] == nullptr) continue;
    opened.fd = openOne(paths[i], access);
    // The first success ends the search; errno is saved below before another call can overwrite
    // it.
    if (opened.fd >= 0) return opened;
    opened.error = errno;
  }
  return opened;
}

bool isOwnRegularFile(int fd, off_t& size) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  // Checked on the open descriptor rather than the path, so the answer concerns the very file that
  // gets mapped.
  if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) return false;
  size = status.st_size;
  return true;
}

void* mapLinkFile(int fd, LinkFileAccess access) {
  const int protection = access == LinkFileAccess::Write ? PROT_READ | PROT_WRITE : PROT_READ;
  // MAP_SHARED makes the writer's stores visible to other processes; a private mapping would keep
  // them local.
  void* mapping = mmap(nullptr, kLinkRegionBytes, protection, MAP_SHARED, fd, 0);
  return mapping == MAP_FAILED ? nullptr : mapping;
}

void unmapLinkFile(const void* mapping) {
  if (mapping != nullptr) munmap(const_cast<void*>(mapping), kLinkRegionBytes);
}

std::uint64_t linkClockNs() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<std::uint64_t>(now.tv_sec) * kNanosPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace zqlcar
