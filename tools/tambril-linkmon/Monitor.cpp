/*
 * Turns the command line into a command and runs it, and holds the stop flag that the long-running
 * commands share. runLinkmon parses the arguments, then hands the options to the snapshot, live or
 * recording function, whose result becomes the exit status. The live view and the recording check
 * stopRequested() on each pass of their loops, so a signal or requestStop() ends them at the next
 * check. The flag stays set until clearStop().
 */
#include "tools/tambril-linkmon/Monitor.h"

#include <signal.h>

#include <atomic>

#include "tools/tambril-linkmon/BusStatus.h"
#include "tools/tambril-linkmon/RegionFile.h"
#include "tools/tambril-linkmon/SnapshotText.h"

namespace zqlmon {
namespace {

constexpr int kExitUsage = 2;

// A handler that took a lock could deadlock with the thread it interrupted. Relaxed ordering is
// enough, since no other data is published through the flag.
std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onStopSignal(int) { stopFlag.store(true, std::memory_order_relaxed); }

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void requestStop() { stopFlag.store(true, std::memory_order_relaxed); }
void clearStop() { stopFlag.store(false, std::memory_order_relaxed); }
bool stopRequested() { return stopFlag.load(std::memory_order_relaxed); }

int runSnapshot(const Options& options, std::ostream& out, std::ostream& err) {
  OpenedRegion region = openRegion(options.region);
  const bool json = options.mode == Mode::Json;
  if (region.result != zqlcar::LinkOpenResult::Opened) {
    err << "tambril-linkmon: " << region.problem << '\n';
    // With --json a failure also puts JSON on out, so a script reading it gets a document either
    // way, while err carries the plain text.
    if (json) printProblemJson(region.path, resultName(region.result), region.problem, out);
    return exitStatusFor(region.result);
  }
  Snapshot snapshot;
  snapshot.path = region.path;
  for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) {
    snapshot.buses[static_cast<std::size_t>(bus)] = readBusStatus(region.reader, bus);
  }
  if (json) {
    printSnapshotJson(snapshot, out);
  } else {
    printSnapshotTable(snapshot, out);
  }
  return 0;
}

int runLinkmon(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.error.empty()) {
    err << "tambril-linkmon: " << parsed.error << "\n\n";
    printUsage(err);
    return kExitUsage;
  }
  const Options& options = parsed.options;
  switch (options.mode) {
    case Mode::Help:
      printUsage(out);
      return 0;
    case Mode::Version:
      printVersion(out);
      return 0;
    case Mode::Once:
    case Mode::Json:
      return runSnapshot(options, out, err);
    case Mode::Record:
      return runRecord(options, out, err);
    case Mode::Live:
      return runLive(options, out, err);
  }
  // Each mode returns inside the switch; this covers a value outside the enum.
  return kExitUsage;
}

}  // namespace zqlmon
