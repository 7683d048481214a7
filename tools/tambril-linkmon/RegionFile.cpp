/*
 * Opens a region through the reader and turns the outcome into a path, a message and an exit
 * status. openRegion tries an explicit path alone, or else the primary path and then, in some
 * cases, the fallback; the result and path it settles on go to problemText for the wording. For a
 * foreign layout, problemText has foundHeader open the file a second time to quote its first
 * words. The remaining functions map a result to a process status or a short name and touch no
 * file.
 */
#include "tools/tambril-linkmon/RegionFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace zqlmon {
namespace {

using zqlcar::LinkOpenResult;

constexpr int kExitMissing = 1;
constexpr int kExitUnusable = 3;

std::string hex(std::uint32_t value) {
  // "0x", eight digits and the terminator take 11 of the 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The magic's four characters, the first one in the top byte.
std::string magicCharacters(std::uint32_t magic) {
  std::string text;
  // Shifts run 24, 16, 8, 0, so 0x41424344 becomes "ABCD".
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((magic >> shift) & 0xFF);
  return text;
}

// The header words as they are in the file, for the message.
std::string foundHeader(const std::string& path) {
  // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
  // from waiting for a writer if the path is a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return "an unreadable header";
  std::uint32_t words[2] = {};
  const ssize_t got = pread(fd, words, sizeof words, 0);
  ::close(fd);
  // A file of 5 bytes gives got = 5, and a read error gives -1; both end up as a short header.
  if (got != static_cast<ssize_t>(sizeof words)) return "a short header";
  return "magic " + hex(words[0]) + " version " + std::to_string(words[1]);
}

std::string problemText(LinkOpenResult result, const std::string& path, bool defaultPaths) {
  switch (result) {
    case LinkOpenResult::Opened:
      return {};
    case LinkOpenResult::Missing:
      // With default paths, Missing arrives here only when both files were missing, so the message
      // names both instead of path.
      if (!defaultPaths) return "no region file at " + path;
      return std::string("no region file at ") + zqlcar::kLinkPrimaryPath + " or " +
             zqlcar::kLinkFallbackPath +
             ": no TAMBRIL Send has run as this user since the machine started";
    case LinkOpenResult::TooSmall:
      return path + " is shorter than a region (" + std::to_string(zqlcar::kLinkRegionBytes) +
             " bytes): it is not the plug-in's file";
    case LinkOpenResult::ForeignLayout:
      return path + " belongs to another layout (" + foundHeader(path) + "; expected magic " +
             hex(zqlcar::kLinkMagic) + " '" + magicCharacters(zqlcar::kLinkMagic) + "' version " +
             std::to_string(zqlcar::kLinkVersion) +
             "). The plug-in cannot use it either: remove it when no plug-in or vocoder is running";
    case LinkOpenResult::Failed:
      return "cannot read " + path +
             ": it is not a regular file owned by this user, or it cannot be mapped";
  }
  return "cannot read " + path;
}

// TooSmall and ForeignLayout are left out because a file was found: openRegion then reports the
// primary file and doesn't look at the fallback.
bool cannotOpen(LinkOpenResult result) {
  return result == LinkOpenResult::Missing || result == LinkOpenResult::Failed;
}

}  // namespace

OpenedRegion openRegion(const std::string& explicitPath) {
  OpenedRegion opened;
  // A path the user named has no fallback, so the message is about that path.
  if (!explicitPath.empty()) {
    opened.path = explicitPath;
    opened.result = opened.reader.open(explicitPath.c_str());
    opened.problem = problemText(opened.result, opened.path, false);
    return opened;
  }
  opened.path = zqlcar::kLinkPrimaryPath;
  opened.result = opened.reader.open(zqlcar::kLinkPrimaryPath);
  if (cannotOpen(opened.result)) {
    const LinkOpenResult fallback = opened.reader.open(zqlcar::kLinkFallbackPath);
    // Report the fallback unless it is just as absent as a problem at /dev/shm.
    if (fallback != LinkOpenResult::Missing || opened.result == LinkOpenResult::Missing) {
      // If the primary is Failed and the fallback Missing, this is skipped and the primary's
      // failure stands, giving exit status 3 rather than 1. If the primary is Missing and the
      // fallback Failed, the fallback is reported.
      opened.path = zqlcar::kLinkFallbackPath;
      opened.result = fallback;
    }
  }
  opened.problem = problemText(opened.result, opened.path, true);
  return opened;
}

// Call it for failures only: Opened would also give 3.
int exitStatusFor(LinkOpenResult result) {
  return result == LinkOpenResult::Missing ? kExitMissing : kExitUnusable;
}

std::string layoutName() {
  return magicCharacters(zqlcar::kLinkMagic) + " version " + std::to_string(zqlcar::kLinkVersion);
}

const char* resultName(LinkOpenResult result) {
  switch (result) {
    case LinkOpenResult::Opened:
      return "opened";
    case LinkOpenResult::Missing:
      return "missing";
    case LinkOpenResult::TooSmall:
      return "too-small";
    case LinkOpenResult::ForeignLayout:
      return "foreign-layout";
    case LinkOpenResult::Failed:
      return "unusable";
  }
  return "unusable";
}

}  // namespace zqlmon
