/*
 * Plants faults in the two folders of the link region with plain system calls, and afterwards
 * judges what an instance left there. A caller takes a fault from the table, plants it, takes a
 * snapshot before the link is opened, and later passes that snapshot to changesSince and the
 * expected place to checkRegions. Both checks return an empty string when all is well and
 * otherwise a sentence naming the path. Snapshot entries come from lstat, so a symbolic link is
 * recorded as itself and a FIFO is never opened. Planting must come before the snapshot, or the
 * fault itself would count as a change.
 */
#include "tests/faults/LinkFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "link/LinkLayout.h"
#include "link/LinkReader.h"
#include "tests/support/PrivateMounts.h"

namespace zqltest::faults {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRegionBytes = zqlcar::kLinkRegionBytes;
constexpr std::uint32_t kOtherLayoutMagic = 0x54435231;  // 'TCR1'
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The mode lets any user create files, so that room is the only thing lacking.
constexpr const char* kTinyTmpfs = "size=64k,mode=1777";
constexpr const char* kDecoyName = "decoy";

// Taken from the primary path and used in both folders, so the two link paths must end in the same
// file name.
std::string fileName() { return fs::path(zqlcar::kLinkPrimaryPath).filename(); }

// Throws a plain runtime_error, which a handler for CannotPlant does not catch, so a broken setup
// is not counted as a skipped fault.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("create " + path);
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  if (!ok) fail("write " + path);
}

// A file of `size` bytes with the given header words and marker bytes.
Bytes headerFile(std::size_t size, std::uint32_t magic, std::uint32_t version) {
  // Needs a size of at least 8 for the two header words. The markers sit in the middle and on the
  // last byte, at 32 and 63 for a 64-byte file, so that clearing or cutting the file shows.
  Bytes bytes(size, 0);
  std::memcpy(bytes.data(), &magic, sizeof magic);
  std::memcpy(bytes.data() + 4, &version, sizeof version);
  bytes[size / 2] = 0x5A;
  bytes[size - 1] = 0xA5;
  return bytes;
}

// A file that must never be written, and a link to it at the region path.
void linkToDecoy(const std::string& dir) {
  // The decoy lies in the same folder, so the snapshot records it too, and a write through the
  // link would show as a change to its bytes.
  const std::string decoy = dir + "/" + kDecoyName;
  writeBytes(decoy, Bytes(100, 0x11));
  if (symlink(decoy.c_str(), (dir + "/" + fileName()).c_str()) != 0) fail("symlink in " + dir);
}

// No file can be opened there: a read-only mount, or no folder at all.
void makeUnavailable(const std::string& dir, const Places& places) {
  if (places.canMount) {
    if (std::string reason = zqltest::mountTmpfs(dir, "size=64k", true); !reason.empty()) {
      throw std::runtime_error(reason);
    }
    return;
  }
  fs::remove_all(dir);
}

// A file system with no room for the region.
void fillUp(const std::string& dir, const Places& places) {
  if (!places.canMount) {
    throw CannotPlant("needs a tmpfs mount, which only the real-path run makes");
  }
  if (std::string reason = zqltest::mountTmpfs(dir, kTinyTmpfs); !reason.empty()) {
    throw CannotPlant(reason);
  }
}

// Gives the table a function to call where there is no fault, so callers need no check for null.
void plantNothing(const Places&) {}
void plantFirstUnavailable(const Places& p) { makeUnavailable(p.primaryDir, p); }
void plantBothUnavailable(const Places& p) {
  makeUnavailable(p.primaryDir, p);
  makeUnavailable(p.fallbackDir, p);
}
void plantFirstLink(const Places& p) { linkToDecoy(p.primaryDir); }
void plantBothLinks(const Places& p) {
  linkToDecoy(p.primaryDir);
  linkToDecoy(p.fallbackDir);
}
void plantOtherOwner(const Places& p) {
  // The new owner must differ from the user running the test: root gives the file to 65534, and
  // 65534 would give it to root.
  const uid_t other = geteuid() != kNobody ? kNobody : 0;
  writeBytes(p.primary(), Bytes(kRegionBytes, 0));
  if (chown(p.primary().c_str(), other, kNogroup) != 0) {
    throw CannotPlant(std::string("cannot give a file to another user: ") + std::strerror(errno));
  }
}
void plantFifo(const Places& p) {
  // With nobody at the other end, a blocking open for reading or writing alone would wait forever.
  if (mkfifo(p.primary().c_str(), 0600) != 0) fail("mkfifo");
}
void plantDirectory(const Places& p) {
  if (mkdir(p.primary().c_str(), 0700) != 0) fail("mkdir");
}
// Short, so that sizing it to a region would show.
void plantOtherMagic(const Places& p) {
  writeBytes(p.primary(), headerFile(64, kOtherLayoutMagic, zqlcar::kLinkVersion));
}
void plantVersionOne(const Places& p) {
  writeBytes(p.primary(), headerFile(kRegionBytes, zqlcar::kLinkMagic, 1));
}
void plantLargerFile(const Places& p) {
  // The last marker byte lies beyond the region, where changesSince demands that nothing changes.
  writeBytes(p.primary(),
             headerFile(kRegionBytes + 65536, zqlcar::kLinkMagic, zqlcar::kLinkVersion));
}
void plantFirstFull(const Places& p) { fillUp(p.primaryDir, p); }
void plantFirstUnavailableSecondFull(const Places& p) {
  // Filling up comes first: where no mount may be made it throws before the first folder has been
  // touched.
  fillUp(p.fallbackDir, p);
  makeUnavailable(p.primaryDir, p);
}

Entry entryAt(const std::string& path) {
  Entry e;
  e.path = path;
  struct stat status {};
  // A missing path is not an error here but an entry with exists false, so a file deleted later
  // differs from its snapshot.
  if (lstat(path.c_str(), &status) != 0) return e;
  e.exists = true;
  e.mode = status.st_mode;
  e.owner = status.st_uid;
  e.size = status.st_size;
  if (S_ISLNK(status.st_mode)) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length has to come from its result.
    if (n > 0) e.target.assign(target, static_cast<std::size_t>(n));
  } else if (S_ISREG(status.st_mode)) {
    // The flags matter if the path is replaced after lstat: a link is then refused and a FIFO does
    // not block.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      e.bytes.resize(static_cast<std::size_t>(status.st_size));
      const ssize_t n = pread(fd, e.bytes.data(), e.bytes.size(), 0);
      // Keeps only the bytes really read. A file that cannot be opened keeps none and is compared
      // by its other fields.
      e.bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      close(fd);
    }
  }
  return e;
}

// A regular file whose header we have claimed.
bool claimedRegionAt(const std::string& path) {
  const Entry e = entryAt(path);
  // Fewer than 8 bytes cannot hold magic and version, and the copies below would read past the
  // end.
  if (!e.exists || !S_ISREG(e.mode) || e.bytes.size() < 8) return false;
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::memcpy(&magic, e.bytes.data(), 4);
  std::memcpy(&version, e.bytes.data() + 4, 4);
  return magic == zqlcar::kLinkMagic && version == zqlcar::kLinkVersion;
}

std::string soundRegionAt(const std::string& path, std::uint32_t blocks) {
  const Entry e = entryAt(path);
  if (!e.exists || !S_ISREG(e.mode)) return "no region file at " + path;
  // Only a shorter file is refused, since a larger one with a sound header is expected to be used
  // as it is.
  if (e.size < static_cast<off_t>(kRegionBytes)) return path + " is too short";
  zqlcar::LinkReader reader;
  if (reader.open(path.c_str()) != zqlcar::LinkOpenResult::Opened) {
    return "a reader cannot open " + path;
  }
  // With no blocks expected, it is enough that a reader can open the file.
  if (blocks == 0) return {};
  // More blocks than asked for are fine, since the meter check may send extra ones while it waits
  // for the notifier.
  if (reader.writeCount(0) < blocks) {
    return path + " carries " + std::to_string(reader.writeCount(0)) + " blocks, not " +
           std::to_string(blocks);
  }
  auto slot = std::make_unique<zqlcar::LinkSlot>();
  if (reader.readNewest(0, *slot) != zqlcar::LinkReadResult::Copied) {
    return "no complete block in " + path;
  }
  // The finite test is needed beside the comparison, because NaN <= 0 is false and would pass.
  if (slot->frameCount < 1 || !std::isfinite(slot->peak) || slot->peak <= 0.0f) {
    return "the newest block in " + path + " is empty or not finite";
  }
  return {};
}

bool sameEntry(const Entry& a, const Entry& b) {
  return a.exists == b.exists && a.mode == b.mode && a.owner == b.owner && a.size == b.size &&
         a.target == b.target && a.bytes == b.bytes;
}

}  // namespace

std::string Places::primary() const { return primaryDir + "/" + fileName(); }
std::string Places::fallback() const { return fallbackDir + "/" + fileName(); }

Places realPlaces() {
  return {fs::path(zqlcar::kLinkPrimaryPath).parent_path(),
          fs::path(zqlcar::kLinkFallbackPath).parent_path(), true};
}

// The fallback is expected where the first path has no usable folder, a symbolic link or a
// directory. A foreign file, a FIFO, a wrong header or a full file system there must end with no
// region at all, not with one in the second folder.
const std::vector<LinkFault>& linkFaults() {
  static const std::vector<LinkFault> faults = {
      {"nothing there yet", plantNothing, RegionAt::Primary},
      {"first folder unavailable", plantFirstUnavailable, RegionAt::Fallback},
      {"both folders unavailable", plantBothUnavailable, RegionAt::Nowhere},
      {"symbolic link at the first path", plantFirstLink, RegionAt::Fallback},
      {"symbolic links at both paths", plantBothLinks, RegionAt::Nowhere},
      {"file of another user at the first path", plantOtherOwner, RegionAt::Nowhere},
      {"FIFO at the first path", plantFifo, RegionAt::Nowhere},
      {"directory at the first path", plantDirectory, RegionAt::Fallback},
      {"another layout's magic", plantOtherMagic, RegionAt::Nowhere},
      {"our magic with version 1", plantVersionOne, RegionAt::Nowhere},
      {"larger file with our header", plantLargerFile, RegionAt::Primary},
      {"full tmpfs at the first path", plantFirstFull, RegionAt::Nowhere},
      {"first unavailable, full tmpfs at the second", plantFirstUnavailableSecondFull,
       RegionAt::Nowhere},
  };
  return faults;
}

std::string regionPath(const Places& places, RegionAt where) {
  if (where == RegionAt::Primary) return places.primary();
  if (where == RegionAt::Fallback) return places.fallback();
  // The empty path matches no file, so with Nowhere changesSince excuses no entry and checkRegions
  // looks for claimed headers at both places.
  return {};
}

Snapshot snapshotOf(const Places& places) {
  Snapshot snapshot;
  for (const std::string& dir : {places.primaryDir, places.fallbackDir}) {
    std::error_code error;
    // The error code keeps a removed folder from throwing; it simply adds no entries.
    for (const auto& item : fs::directory_iterator(dir, error)) {
      snapshot.push_back(entryAt(item.path()));
    }
  }
  return snapshot;
}

std::string changesSince(const Snapshot& before, const std::string& region) {
  // Walks only what was there before. A file made since is the concern of checkRegions.
  for (const Entry& was : before) {
    const Entry now = entryAt(was.path);
    if (was.path != region) {
      if (!sameEntry(was, now)) return was.path + " was changed";
      continue;
    }
    // The region file itself: its type, owner and size stay, and so do the
    // bytes past the region.
    if (now.mode != was.mode || now.owner != was.owner || now.size != was.size) {
      return was.path + " changed its type, owner or size";
    }
    // For the file made 65536 bytes too long, this compares just those last 65536 bytes. Changes
    // before them are the link's normal work.
    if (was.bytes.size() > kRegionBytes &&
        !std::equal(was.bytes.begin() + kRegionBytes, was.bytes.end(),
                    now.bytes.begin() + kRegionBytes)) {
      return "the bytes past the region in " + was.path + " were changed";
    }
  }
  return {};
}

std::string checkRegions(const Places& places, RegionAt expected, std::uint32_t blocks) {
  const std::string wanted = regionPath(places, expected);
  for (const std::string& path : {places.primary(), places.fallback()}) {
    if (path == wanted) {
      if (std::string problem = soundRegionAt(path, blocks); !problem.empty()) return problem;
    } else if (claimedRegionAt(path)) {
      return "a region was made at " + path;
    }
  }
  return {};
}

}  // namespace zqltest::faults
