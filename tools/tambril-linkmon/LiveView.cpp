// The live view: polls every bus often enough to see each block, redraws
// about ten times a second.
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "tools/tambril-linkmon/BusFollower.h"
#include "tools/tambril-linkmon/BusStatus.h"
#include "tools/tambril-linkmon/Monitor.h"
#include "tools/tambril-linkmon/RegionFile.h"
#include "tools/tambril-linkmon/SnapshotText.h"

namespace zqlmon {
namespace {

using Clock = std::chrono::steady_clock;

// Polling has to come round before a bus overwrites its ring, or BusFollower counts the missed
// blocks as lost; drawing and reopening can be far slower.
constexpr auto kPollPeriod = std::chrono::milliseconds(1);
constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);
constexpr auto kReopenPeriod = std::chrono::seconds(1);

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kClearLineEnd = "\x1b[K";
constexpr const char* kClearBelow = "\x1b[J";

// Redraws in place on a terminal; elsewhere prints one frame after another.
class Screen {
 public:
  Screen(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {
    if (terminal_) out_ << kHideCursor << "\x1b[2J";
  }
  // Brings the cursor back however runLive is left, by return or by exception. Copying is deleted
  // because a second object would do this too early.
  ~Screen() {
    if (terminal_) out_ << kShowCursor;
    out_.flush();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void draw(const std::string& frame) {
    if (!terminal_) {
      out_ << frame << '\n';
      out_.flush();
      return;
    }
    // The frame is collected first and overwrites the old one from the top left. Clearing each
    // line's end and everything below removes what a longer earlier frame left, without blanking
    // the screen in between.
    std::string text = kHome;
    std::istringstream lines(frame);
    for (std::string line; std::getline(lines, line);) text += line + kClearLineEnd + "\n";
    out_ << text << kClearBelow;
    out_.flush();
  }

 private:
  std::ostream& out_;
  bool terminal_;
};

const char* kTitle = "TAMBRIL Send link monitor (Ctrl-C quits)\n";

// The followers hold references into the region's buses, so region is declared first and therefore
// destroyed last.
struct Followed {
  OpenedRegion region;
  std::array<std::optional<BusFollower>, zqlcar::kLinkBusCount> followers;
};

// Returns null with problem set when the region cannot be opened; runLive shows that text and
// tries again a second later.
std::unique_ptr<Followed> follow(const Options& options, std::string& problem) {
  auto followed = std::make_unique<Followed>();
  followed->region = openRegion(options.region);
  if (followed->region.result != zqlcar::LinkOpenResult::Opened) {
    problem = followed->region.problem;
    return nullptr;
  }
  for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) {
    // The live view needs only the loss counts, so false keeps the samples from being copied.
    followed->followers[static_cast<std::size_t>(bus)].emplace(*followed->region.reader.region(),
                                                               bus, false);
  }
  return followed;
}

// Only the loss count comes from the followers, because it builds up between frames; the other
// values are read anew for each one.
std::string frameOf(Followed& followed) {
  Snapshot snapshot;
  snapshot.path = followed.region.path;
  for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) {
    const auto index = static_cast<std::size_t>(bus);
    snapshot.buses[index] =
        readBusStatus(followed.region.reader, bus, followed.followers[index]->lost());
  }
  std::ostringstream text;
  text << kTitle;
  printSnapshotTable(snapshot, text);
  return text.str();
}

}  // namespace

int runLive(const Options& options, std::ostream& out, std::ostream&) {
  // Escape sequences are used only when out is std::cout itself and that is a terminal; any other
  // stream gets plain frames.
  Screen screen(out, &out == &std::cout && isatty(STDOUT_FILENO) != 0);
  std::unique_ptr<Followed> followed;
  std::string problem;
  auto nextOpen = Clock::now();
  auto nextDraw = Clock::now();
  const BusFollower::BlockHandler ignore = [](const zqlcar::LinkSlot&) {};
  while (!stopRequested()) {
    const auto now = Clock::now();
    // nextOpen starts at the current time, so the first pass tries at once. An opened region is
    // kept until the loop ends.
    if (!followed && now >= nextOpen) {
      followed = follow(options, problem);
      nextOpen = now + kReopenPeriod;
    }
    if (followed) {
      // The first poll of each follower only notes its position, so blocks from before the view
      // started are not counted.
      for (auto& follower : followed->followers) follower->poll(ignore);
    }
    if (now >= nextDraw) {
      screen.draw(followed ? frameOf(*followed)
                           : std::string(kTitle) + "Waiting for the region: " + problem + "\n");
      // Counting from this pass means that a delay is not followed by a burst of catch-up frames.
      nextDraw = now + kRedrawPeriod;
    }
    std::this_thread::sleep_for(kPollPeriod);
  }
  return 0;
}

}  // namespace zqlmon
