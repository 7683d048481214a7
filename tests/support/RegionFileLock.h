// Other build trees run their region tests at the same time, each under its
// own CTest lock; an advisory lock on the region file keeps their blocks apart.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "link/LinkRegion.h"

namespace zqltest {

class RegionFileLock {
 public:
  RegionFileLock() {
    fd_ = ::open(zqlcar::kLinkPrimaryPath, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fd_ = ::open(zqlcar::kLinkFallbackPath, O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~RegionFileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegionFileLock(const RegionFileLock&) = delete;
  RegionFileLock& operator=(const RegionFileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace zqltest
