// The one way a test program keeps the link region to itself.
//
// The test main calls enterPrivateRegion before anything else. Where the
// program may mount (as root, or where a namespace allows it) it gets a
// /dev/shm of its own: the built plug-in, the tools it starts and every
// writer in it then publish where nobody else reads or writes. Where it may
// not, they share the machine's region: the suites that load the built
// plug-in hold the CTest lock link_region, and RegionFileLock keeps other
// build trees out while a test reads back what it published.
//
// In-process writers use privateLinkRegion, a region file in a private
// folder, whatever the mounts.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "link/LinkWriter.h"
#include "tests/support/TempDir.h"

namespace zqltest {

struct PrivateRegion {
  bool ownShm = false;  // a /dev/shm of the program's own
  std::string reason;   // why not, when not
};

// Before the program starts a thread; later calls return the first answer.
const PrivateRegion& enterPrivateRegion();

// The process-wide mapping of the writers in this program.
inline zqlcar::LinkRegion* privateLinkRegion() {
  static const TempDir folder;
  static zqlcar::LinkRegion* const region = [] {
    const std::string path = folder.file("link");
    const char* paths[] = {path.c_str()};
    zqlcar::detail::forgetLinkRegionForTesting();
    return zqlcar::detail::openLinkRegionFrom(paths, 1);
  }();
  return region;
}

// An advisory lock on the region file at the usual paths, while it exists.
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
