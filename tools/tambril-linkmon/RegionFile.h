// Finding and opening the region file the way the plug-in does, with a
// message for the user when it cannot be read.
#pragma once

#include <string>

#include "link/LinkReader.h"

namespace zqlmon {

struct OpenedRegion {
  zqlcar::LinkReader reader;
  zqlcar::LinkOpenResult result = zqlcar::LinkOpenResult::Missing;
  std::string path;     // the file read, or the one that failed
  std::string problem;  // what went wrong, for the user; empty when opened
};

// explicitPath empty: the /dev/shm file, or the /tmp file when the first
// cannot be opened (as the writer chooses).
OpenedRegion openRegion(const std::string& explicitPath);

// Exit status for a failed open: 1 missing, 3 unusable.
int exitStatusFor(zqlcar::LinkOpenResult result);

// Short name of a result, as used in JSON.
const char* resultName(zqlcar::LinkOpenResult result);

// The layout the reader expects, as people read it: TCR2 version 2.
std::string layoutName();

}  // namespace zqlmon
