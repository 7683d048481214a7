// The writer's opening of the region file: checked, sized, mapped and
// claimed, and the process-wide mapping shared by every instance.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "link/LinkFile.h"
#include "link/LinkWriter.h"

namespace zqlcar {
namespace {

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
  off_t size = 0;
  if (!isOwnRegularFile(fd, size)) return nullptr;
  if (!headerLooksUsable(fd, size)) return nullptr;
  if (size < static_cast<off_t>(kLinkRegionBytes) &&
      ftruncate(fd, static_cast<off_t>(kLinkRegionBytes)) != 0) {
    return nullptr;
  }
  if (!reserveStorage(fd)) return nullptr;
  return static_cast<LinkRegion*>(mapLinkFile(fd, LinkFileAccess::Write));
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
    unmapLinkFile(region);
    return nullptr;
  }
  return region;
}

}  // namespace

LinkRegion* openLinkRegion() {
  return detail::openLinkRegionFrom(kLinkDefaultPaths, std::size(kLinkDefaultPaths));
}

namespace detail {

LinkRegion* mapLinkRegion(const char* const* paths, std::size_t pathCount) {
  const LinkFileOpen opened = openLinkFile(paths, pathCount, LinkFileAccess::Write);
  return opened.fd >= 0 ? mapAndClaim(opened.fd) : nullptr;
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
  unmapLinkFile(mine);
  return current;
}

void forgetLinkRegionForTesting() { processLink.store(nullptr, std::memory_order_release); }

}  // namespace detail
}  // namespace zqlcar
