// The commands of tambril-linkmon.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/tambril-linkmon/Options.h"

namespace zqlmon {

// Runs the command line (without the program name); returns the exit status.
int runLinkmon(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One snapshot as a table (Mode::Once) or JSON (Mode::Json).
int runSnapshot(const Options& options, std::ostream& out, std::ostream& err);
// The live view, until stopRequested().
int runLive(const Options& options, std::ostream& out, std::ostream& err);
// --record.
int runRecord(const Options& options, std::ostream& out, std::ostream& err);

// Ctrl-C and SIGTERM end the live view and a recording; tests call
// requestStop() instead. clearStop() before a new run.
void installStopSignals();
void requestStop();
void clearStop();
bool stopRequested();

}  // namespace zqlmon
