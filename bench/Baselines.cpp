#include "bench/Baselines.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "bench/PluginRig.h"
#include "framework/FlushToZero.h"
#include "link/LinkFile.h"
#include "tools/vst2hosting/HostRegistry.h"

namespace zqlbench {
namespace {

constexpr int kPeakLanes = 8;
constexpr float kCoefficient48k = 0.11109f;  // 900 Hz at 48 kHz
constexpr double kSampleRate = 48000.0;
constexpr vst::VstIntPtr kTimeInfoMask = 0x3e00;  // what the plug-in asks for

// A value the compiler must compute, as if read by code it cannot see (the
// same file also runs in the instruction counts, without the benchmark
// library).
template <typename T>
void keep(const T& value) {
  asm volatile("" : : "m"(value) : "memory");
}

// Largest magnitude; independent lanes so that the compiler can use vectors.
float peakOf(const float* x, int n) {
  // With n = 19, two rounds of eight cover samples 0 to 15 and the last loop takes 16 to 18. All
  // maxima start at zero, so an empty block gives 0, and a NaN fails the comparison and leaves the
  // maximum as it was.
  float lanes[kPeakLanes] = {};
  int i = 0;
  for (; i + kPeakLanes <= n; i += kPeakLanes) {
    for (int j = 0; j < kPeakLanes; ++j) {
      const float m = std::fabs(x[i + j]);
      lanes[j] = m > lanes[j] ? m : lanes[j];
    }
  }
  float peak = 0.0f;
  for (float lane : lanes) peak = lane > peak ? lane : peak;
  for (; i < n; ++i) peak = std::fabs(x[i]) > peak ? std::fabs(x[i]) : peak;
  return peak;
}

float stereoPeak(const float* left, const float* right, int n) {
  const float l = peakOf(left, n);
  const float r = peakOf(right, n);
  return l > r ? l : r;
}

}  // namespace

Baselines::Baselines(int frames)
    : frames_(frames),
      inL_(frames),
      inR_(frames),
      outL_(frames),
      outR_(frames),
      slot_(std::make_unique<zqlcar::LinkSlot>()),
      coef_(kCoefficient48k),
      host_(zqlvst2hosting::HostSettings{
          .sampleRate = kSampleRate, .blockSize = frames, .recordCalls = false}),
      callback_(zqlvst2hosting::Host::callback()),
      bus_(std::make_unique<zqlcar::LinkBus>()) {
  fillTestSignal(inL_.data(), inR_.data(), frames);
  standIn_.magic = vst::kEffectMagic;
  zqlvst2hosting::registry::add(&standIn_, &host_);
}

// Runs before the members are destroyed, so the registry keeps no address of a record or host that
// is gone.
Baselines::~Baselines() { zqlvst2hosting::registry::remove(&standIn_); }

float Baselines::copyStorePeak() {
  const std::size_t bytes = static_cast<std::size_t>(frames_) * sizeof(float);
  std::memcpy(outL_.data(), inL_.data(), bytes);
  std::memcpy(outR_.data(), inR_.data(), bytes);
  std::memcpy(slot_->left, inL_.data(), bytes);
  std::memcpy(slot_->right, inR_.data(), bytes);
  return stereoPeak(slot_->left, slot_->right, frames_);
}

float Baselines::copyLowpassStorePeak() {
  const std::size_t bytes = static_cast<std::size_t>(frames_) * sizeof(float);
  std::memcpy(outL_.data(), inL_.data(), bytes);
  std::memcpy(outR_.data(), inR_.data(), bytes);
  // The stores into the slot are floats too and might alias the members, so the loop works on
  // local copies of the state and writes them back once.
  float sL = stateL_;
  float sR = stateR_;
  for (int i = 0; i < frames_; ++i) {
    // From state 0, a constant input of 1 gives 0.11109, then 0.11109 + 0.88891 * 0.11109 =
    // 0.20984, and so on towards 1.
    sL = sL + (inL_[i] - sL) * coef_;
    sR = sR + (inR_[i] - sR) * coef_;
    slot_->left[i] = sL;
    slot_->right[i] = sR;
  }
  stateL_ = sL;
  stateR_ = sR;
  return stereoPeak(slot_->left, slot_->right, frames_);
}

Baselines::Transport Baselines::askTime() {
  const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
      callback_(&standIn_, vst::audioMasterGetTime, 0, kTimeInfoMask, nullptr, 0.0f));
  // Without an answer the block is still published, marked as having no time information and at
  // position 0.
  if (time == nullptr) return {false, false, 0.0};
  return {true, (time->flags & vst::kVstTransportPlaying) != 0, time->samplePos};
}

template <typename StoreSamples>
float Baselines::publish(const Transport& transport, bool clock, StoreSamples&& storeSamples) {
  std::atomic_ref<std::uint32_t> writeCount(bus_->writeCount);
  // The counter is loaded here and stored at the end instead of being incremented atomically,
  // which relies on a single writer per bus.
  const std::uint32_t w = writeCount.load(std::memory_order_acquire);
  zqlcar::LinkSlot& slot = bus_->slots[w % zqlcar::kLinkSlotCount];
  std::atomic_ref<std::uint32_t> sequence(slot.sequence);
  // Odd means being written, even means complete: for w = 5 the slot shows 11 during the write and
  // 12 after it, and the counter then becomes 6. The fence keeps the sample writes from becoming
  // visible ahead of the odd value.
  sequence.store(2 * w + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const float peak = storeSamples(slot);
  slot.frameCount = frames_;
  slot.playing = transport.playing ? 1 : 0;
  slot.hasTimeInfo = transport.hasTimeInfo ? 1 : 0;
  slot.samplePosition = transport.samplePosition;
  slot.timestampNs = clock ? zqlcar::linkClockNs() : 0;
  slot.peak = peak;
  // Release order makes samples and header visible to a reader that acquires the even value. The
  // counter follows last, so a count of w + 1 implies that block w is finished.
  sequence.store(2 * w + 2, std::memory_order_release);
  writeCount.store(w + 1, std::memory_order_release);
  return peak;
}

float Baselines::requiredBlock() {
  const zql::ScopedFlushToZero flushToZero;
  const Transport transport = askTime();
  const std::size_t bytes = static_cast<std::size_t>(frames_) * sizeof(float);
  std::memcpy(outL_.data(), inL_.data(), bytes);
  std::memcpy(outR_.data(), inR_.data(), bytes);
  const float peak = publish(transport, true, [&](zqlcar::LinkSlot& slot) {
    std::memcpy(slot.left, inL_.data(), bytes);
    std::memcpy(slot.right, inR_.data(), bytes);
    return stereoPeak(slot.left, slot.right, frames_);
  });
  host_.timeInfo().samplePos += frames_;  // as the host does after every processReplacing
  return peak;
}

void Baselines::requiredStep(int step) {
  switch (step) {
    case 0: {
      // Construction and destruction are the work of this step; the scope ends at once.
      const zql::ScopedFlushToZero flushToZero;
      break;
    }
    case 1:
      keep(askTime());
      host_.timeInfo().samplePos += frames_;
      break;
    case 2:
      // No samples are stored and no clock is read, which leaves the bare protocol and the header.
      publish({true, false, 0.0}, false, [](zqlcar::LinkSlot&) { return 0.0f; });
      break;
    default:
      keep(zqlcar::linkClockNs());
      break;
  }
}

}  // namespace zqlbench
