// The snapshot as a table for people, and as JSON for scripts.
#pragma once

#include <ostream>
#include <string>

#include "tools/tambril-linkmon/BusStatus.h"

namespace zqlmon {

// Peak as a bar of width cells over -60 to 0 dBFS.
std::string peakBar(float peak, int width);

void printSnapshotTable(const Snapshot& snapshot, std::ostream& out);
void printSnapshotJson(const Snapshot& snapshot, std::ostream& out);
// A region that could not be read, as JSON.
void printProblemJson(const std::string& path, const char* status, const std::string& problem,
                      std::ostream& out);

}  // namespace zqlmon
