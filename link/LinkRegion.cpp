// Opening, sizing, mapping and claiming the region file, and the
// process-wide mapping shared by every instance.
#include "link/LinkRegion.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zqlcar {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr std::size_t kHeaderBytes = 2 * sizeof(std::uint32_t);

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free,
              "the header is shared with other processes");

std::atomic<LinkRegion*> processLink{nullptr};

bool acceptableHeader(std::uint32_t magic, std::uint32_t version) {
  return (magic == 0 || magic == kLinkMagic) && (version == 0 || version == kLinkVersion);
}

// Looks at the header before anything is changed, so that a file of another
// layout is refused untouched. Bytes past the end read as zero, as they will
// after the extension.
bool headerLooksUsable(int fd, off_t fileSize) {
  unsigned char bytes[kHeaderBytes] = {};
  const std::size_t want = fileSize < static_cast<off_t>(kHeaderBytes)
                               ? static_cast<std::size_t>(fileSize)
                               : kHeaderBytes;
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = pread(fd, bytes + got, want - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::memcpy(&magic, bytes, sizeof magic);
  std::memcpy(&version, bytes + sizeof magic, sizeof version);
  return acceptableHeader(magic, version);
}

// Reserves the storage now, so that a full file system fails the open rather
// than a later store into the mapping. File systems that cannot reserve are
// used as before.
bool reserveStorage(int fd) {
  int error = 0;
  do {
    error = posix_fallocate(fd, 0, static_cast<off_t>(kLinkRegionBytes));
  } while (error == EINTR);
  return error == 0 || error == EOPNOTSUPP || error == EINVAL;
}

// Checks, sizes and maps an open region file; the caller closes fd.
LinkRegion* mapOpenFile(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return nullptr;
  if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) return nullptr;
  if (!headerLooksUsable(fd, status.st_size)) return nullptr;
  if (status.st_size < static_cast<off_t>(kLinkRegionBytes) &&
      ftruncate(fd, static_cast<off_t>(kLinkRegionBytes)) != 0) {
    return nullptr;
  }
  if (!reserveStorage(fd)) return nullptr;
  void* mapping = mmap(nullptr, kLinkRegionBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) return nullptr;
  return static_cast<LinkRegion*>(mapping);
}

// Writes our magic and version into a fresh header; true when the header
// then holds both, whoever wrote them.
bool claimHeader(LinkRegion& region) {
  std::atomic_ref<std::uint32_t> magic(region.magic);
  std::atomic_ref<std::uint32_t> version(region.version);
  std::uint32_t expected = 0;
  magic.compare_exchange_strong(expected, kLinkMagic, std::memory_order_seq_cst);
  if (magic.load(std::memory_order_acquire) == kLinkMagic) {
    expected = 0;
    version.compare_exchange_strong(expected, kLinkVersion, std::memory_order_seq_cst);
  }
  return magic.load(std::memory_order_acquire) == kLinkMagic &&
         version.load(std::memory_order_acquire) == kLinkVersion;
}

LinkRegion* mapAndClaim(int fd) {
  LinkRegion* region = mapOpenFile(fd);
  close(fd);
  if (region != nullptr && !claimHeader(*region)) {
    munmap(region, kLinkRegionBytes);
    return nullptr;
  }
  return region;
}

}  // namespace

LinkRegion* openLinkRegion() {
  static constexpr const char* kPaths[] = {kLinkPrimaryPath, kLinkFallbackPath};
  return detail::openLinkRegionFrom(kPaths, sizeof kPaths / sizeof kPaths[0]);
}

namespace detail {

LinkRegion* mapLinkRegion(const char* const* paths, std::size_t pathCount) {
  for (std::size_t i = 0; i < pathCount; ++i) {
    if (paths[i] == nullptr) continue;
    const int fd = open(paths[i], O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    // Only a file that cannot be opened sends us to the next candidate; one
    // that opens but cannot be used ends the search.
    if (fd >= 0) return mapAndClaim(fd);
  }
  return nullptr;
}

LinkRegion* openLinkRegionFrom(const char* const* paths, std::size_t pathCount) {
  LinkRegion* current = processLink.load(std::memory_order_acquire);
  if (current != nullptr) return current;
  LinkRegion* mine = mapLinkRegion(paths, pathCount);
  if (mine == nullptr) return nullptr;
  if (processLink.compare_exchange_strong(current, mine, std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
    return mine;
  }
  // Another constructor got there first: share its mapping.
  munmap(mine, kLinkRegionBytes);
  return current;
}

void forgetLinkRegionForTesting() { processLink.store(nullptr, std::memory_order_release); }

}  // namespace detail
}  // namespace zqlcar
