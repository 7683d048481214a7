// Faults planted where the region file lives, what each must lead to, and
// the checks that what was planted is left as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zqltest::faults {

// The two folders the region file can be in (/dev/shm and /tmp, or stand-ins
// for them), and whether tmpfs mounts may be made over them.
struct Places {
  std::string primaryDir;
  std::string fallbackDir;
  bool canMount = false;
  std::string primary() const;
  std::string fallback() const;
};

// The real folders, taken from the paths the plug-in opens.
Places realPlaces();

// Where a sound region must be once an instance has opened the link.
enum class RegionAt { Nowhere, Primary, Fallback };

// A fault this machine cannot plant (no right to chown or to mount).
struct CannotPlant : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LinkFault {
  const char* name;
  void (*plant)(const Places& places);  // throws CannotPlant, or runtime_error on failure
  RegionAt region;
};

const std::vector<LinkFault>& linkFaults();

// Everything in the two folders: type, owner, size, link target and bytes.
struct Entry {
  std::string path;
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  off_t size = 0;
  std::string target;
  std::vector<std::uint8_t> bytes;
};
using Snapshot = std::vector<Entry>;
Snapshot snapshotOf(const Places& places);

// Empty when every entry is as it was. The file at regionPath (empty: none)
// may change within the region's bytes only.
std::string changesSince(const Snapshot& before, const std::string& regionPath);

// Empty when the outcome is the expected one: a region a reader can open at
// the expected path carrying at least `blocks` blocks on bus 0, and no
// claimed region at the other path.
std::string checkRegions(const Places& places, RegionAt expected, std::uint32_t blocks);

std::string regionPath(const Places& places, RegionAt where);

}  // namespace zqltest::faults
