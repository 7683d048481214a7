// The region file as both sides open it: the paths in the order they are
// tried, the checks every file must pass, the mapping and the clock of the
// time stamps.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "link/LinkLayout.h"

namespace zqlcar {

// The writer creates the file when it is missing; the reader never waits
// on something that is not a file.
enum class LinkFileAccess { Write, Read };

struct LinkFileOpen {
  int fd = -1;    // -1: no candidate could be opened
  int error = 0;  // errno of the last candidate tried, when none opened
};

// The candidates both sides try, in this order.
inline constexpr const char* kLinkDefaultPaths[] = {kLinkPrimaryPath, kLinkFallbackPath};

// Opens the first of the candidates that opens (null ones are skipped),
// without following a symbolic link and closed on exec. What that file turns
// out to be is for the caller: the search ends there.
LinkFileOpen openLinkFile(const char* const* paths, std::size_t pathCount, LinkFileAccess access);

// True when fd is a regular file owned by the calling user; size is then its length.
bool isOwnRegularFile(int fd, off_t& size);

// The first kLinkRegionBytes of the file, shared; null when it cannot be mapped.
void* mapLinkFile(int fd, LinkFileAccess access);
void unmapLinkFile(const void* mapping);

// CLOCK_MONOTONIC in nanoseconds, the clock of the slots' time stamps; 0
// when it cannot be read.
std::uint64_t linkClockNs();

}  // namespace zqlcar
