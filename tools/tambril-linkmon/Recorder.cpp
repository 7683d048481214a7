// --record: copies every block of one bus into a WAV file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/common/SoundFile.h"
#include "tools/tambril-linkmon/BusFollower.h"
#include "tools/tambril-linkmon/Monitor.h"
#include "tools/tambril-linkmon/RegionFile.h"
#include "tools/tambril-linkmon/SampleRate.h"

namespace zqlmon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 1;
constexpr int kChannels = 2;
constexpr auto kPollPeriod = std::chrono::milliseconds(1);
constexpr auto kFirstBlockWait = std::chrono::seconds(10);
constexpr auto kSilenceEnd = std::chrono::seconds(2);  // the carrier stopped
constexpr std::uint64_t kMeasureSpanNs = 250'000'000;
// 1 << 22 is 4,194,304 frames, or 32 MiB of stereo float samples.
constexpr std::int64_t kMaxPendingFrames = 1 << 22;  // held while the rate is measured
constexpr int kFallbackRate = 48000;

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", value);
  return text;
}

// The samples of the blocks handed in, written once the rate is known.
class Recording {
 public:
  // With a given rate the target is known from the start, so blocks are written as they arrive
  // instead of being held for measuring.
  Recording(const Options& options, std::ostream& err) : options_(options), err_(err) {
    if (options_.sampleRate) settle(*options_.sampleRate, "given");
  }

  void add(const zqlcar::LinkSlot& block) {
    // The count comes from the block, so it is bounded before it is used to index left and right.
    const std::int64_t frames =
        std::clamp<std::int64_t>(block.frameCount, 0, zqlcar::kLinkMaxFrames);
    if (blocks_ == 0) {
      firstStamp_ = block.timestampNs;
    } else {
      // The time from the first to the last stamp covers every block but the last, so a block's
      // frames are added only when its successor arrives. With 512-frame blocks at 48000 Hz, the
      // 25th block brings the span to 256 ms and the sum to 12288 frames, which gives 48000 again.
      framesBeforeLast_ += lastFrames_;
    }
    lastStamp_ = block.timestampNs;
    lastFrames_ = frames;
    ++blocks_;
    lastArrival_ = Clock::now();
    // Until the rate is known there is no target to cut to, so whole blocks are held and flush()
    // does the cutting.
    const std::int64_t take = rate_ ? std::min(frames, target_ - written_) : frames;
    for (std::int64_t i = 0; i < take; ++i) {
      pending_.push_back(block.left[i]);
      pending_.push_back(block.right[i]);
    }
    // The limit on held frames ends the measuring even when the stamps are zero or hardly advance.
    if (!rate_ && (measuredSpan() >= kMeasureSpanNs ||
                   static_cast<std::int64_t>(pending_.size()) / kChannels >= kMaxPendingFrames)) {
      settleMeasured();
    }
    flush();
  }

  // Ends the recording: what is held is written.
  void finish() {
    // A recording that ends before the measuring span is full uses the span it has. A single block
    // has none, so 0.0 frames per second is passed on.
    if (!rate_ && blocks_ > 0) settleMeasured();
    flush();
    if (writer_.isOpen() && !writer_.close(error_)) failed_ = true;
  }

  // Without a rate the recording is not done unless it failed, since target_ is still 0 and would
  // already count as reached.
  bool done() const { return failed_ || (rate_ && written_ >= target_); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::uint64_t blocks() const { return blocks_; }
  Clock::time_point lastArrival() const { return lastArrival_; }
  std::int64_t written() const { return written_; }
  std::int64_t target() const { return target_; }
  int rate() const { return rate_.value_or(0); }
  const char* rateSource() const { return rateSource_; }

 private:
  std::uint64_t measuredSpan() const {
    // The comparison guards the unsigned subtraction, which would wrap to a huge span if the
    // stamps went back. A first stamp of 0 counts as no measurement.
    return firstStamp_ != 0 && lastStamp_ > firstStamp_ ? lastStamp_ - firstStamp_ : 0;
  }

  void settleMeasured() {
    const std::uint64_t span = measuredSpan();
    const double framesPerSecond =
        span > 0 ? static_cast<double>(framesBeforeLast_) * 1e9 / static_cast<double>(span) : 0.0;
    if (const auto rate = sampleRateFor(framesPerSecond)) {
      settle(*rate, "measured");
      return;
    }
    err_ << "tambril-linkmon: the carrier does not arrive at the pace of an audio device (it may "
            "come from an offline render); writing "
         << kFallbackRate << " Hz, use --rate HZ to choose\n";
    settle(kFallbackRate, "assumed");
  }

  void settle(int rate, const char* source) {
    rate_ = rate;
    rateSource_ = source;
    // At least one frame: 0.0001 s at 1000 Hz would round to 0, and done() would be true before
    // any block arrived.
    target_ = std::max<std::int64_t>(1, std::llround(options_.seconds * rate));
  }

  // The file is made with the first samples, so that waiting in vain leaves none.
  void flush() {
    if (!rate_ || failed_ || pending_.empty()) return;
    if (!writer_.isOpen() && !writer_.open(options_.recordFile, *rate_, kChannels, error_)) {
      failed_ = true;
      return;
    }
    // More may be held than is wanted. For 0.1 s at 48000 Hz the target is 4800 frames; of the
    // 12800 held after 25 blocks of 512, the first 4800 are written and the rest is dropped.
    const std::int64_t frames = std::min<std::int64_t>(
        static_cast<std::int64_t>(pending_.size()) / kChannels, target_ - written_);
    if (!writer_.write(pending_.data(), frames, error_)) failed_ = true;
    written_ += frames;
    pending_.clear();
  }

  // options and err are kept by reference and must outlive the recording.
  const Options& options_;
  std::ostream& err_;
  zqltools::WavWriter writer_;
  std::optional<int> rate_;
  const char* rateSource_ = "";
  std::int64_t target_ = 0;
  std::int64_t written_ = 0;
  std::vector<float> pending_;  // interleaved
  std::uint64_t blocks_ = 0;
  std::uint64_t firstStamp_ = 0;
  std::uint64_t lastStamp_ = 0;
  std::int64_t framesBeforeLast_ = 0;
  std::int64_t lastFrames_ = 0;
  Clock::time_point lastArrival_;
  std::string error_;
  bool failed_ = false;
};

}  // namespace

int runRecord(const Options& options, std::ostream& out, std::ostream& err) {
  std::string why;
  if (!zqltools::available(why)) {
    err << "tambril-linkmon: --record is not available: " << why << '\n';
    return kExitFailed;
  }
  OpenedRegion region = openRegion(options.region);
  if (region.result != zqlcar::LinkOpenResult::Opened) {
    err << "tambril-linkmon: " << region.problem << '\n';
    return exitStatusFor(region.result);
  }
  const int busNumber = options.recordBus + 1;
  // The follower refers into the region, so region must stay alive and open while it polls.
  BusFollower follower(*region.reader.region(), options.recordBus, true);
  Recording recording(options, err);
  const BusFollower::BlockHandler add = [&](const zqlcar::LinkSlot& block) {
    // One poll can deliver several blocks; those after the target or a failure are ignored.
    if (!recording.done()) recording.add(block);
  };
  // This first poll only notes the position of the bus and calls no handler, which leaves out
  // blocks already in the ring.
  follower.poll(add);  // from the next block on
  err << "Recording Bus " << busNumber << " into " << options.recordFile << " for "
      << seconds(options.seconds) << "; waiting for the carrier...\n";

  const auto start = Clock::now();
  while (!recording.done() && !stopRequested()) {
    std::this_thread::sleep_for(kPollPeriod);
    follower.poll(add);
    const auto now = Clock::now();
    // Before the first block the wait runs from start, up to 10 seconds; after it, 2 seconds
    // without a new block end the recording. lastArrival() has no meaning until a block has been
    // added.
    if (recording.blocks() == 0 ? now - start > kFirstBlockWait
                                : now - recording.lastArrival() > kSilenceEnd) {
      break;
    }
  }
  // Runs after a stop request or a timeout too, so what was held is still written and the file
  // closed.
  recording.finish();

  if (recording.failed()) {
    err << "tambril-linkmon: " << recording.error() << '\n';
    return kExitFailed;
  }
  if (recording.written() == 0) {
    err << "tambril-linkmon: no carrier arrived on Bus " << busNumber
        << "; nothing was recorded. Is a TAMBRIL Send sending on that bus? "
           "(tambril-linkmon --once shows the buses)\n";
    return kExitFailed;
  }
  // Written frames imply a settled rate, so the divisor is not 0 here.
  const double recorded = static_cast<double>(recording.written()) / recording.rate();
  out << "Recorded " << seconds(recorded) << " of Bus " << busNumber << " (" << recording.written()
      << " frames at " << recording.rate() << " Hz, " << recording.rateSource() << ") into "
      << options.recordFile << '\n';
  // A recording cut short, by Ctrl-C as well, is kept: this is only a message, and the exit status
  // remains 0.
  if (recording.written() < recording.target()) {
    err << "tambril-linkmon: the carrier stopped after " << seconds(recorded) << " of "
        << seconds(options.seconds) << '\n';
  }
  if (follower.lost() > 0) {
    err << "tambril-linkmon: " << follower.lost()
        << " blocks were overwritten before they could be copied; the recording has gaps\n";
  }
  return 0;
}

}  // namespace zqlmon
