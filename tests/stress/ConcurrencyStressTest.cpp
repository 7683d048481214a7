// One instance of the built plug-in driven from every side at once: an audio
// thread, two control threads, the plug-in's own notifier, and a host
// callback that answers all of them and reads back what it is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/PluginLibrary.h"
#include "tests/support/ProcessFootprint.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zqltest::dispatch;

// How long the three threads run; all of them stop at one shared deadline, so this is also roughly
// the length of the test.
constexpr auto kRunTime = 3s;
// The upper bound on the time effClose may take, measured around that one call after the test's
// threads have been joined.
constexpr auto kPromptClose = 1s;
constexpr vst::VstInt32 kToolsRequest = 0x5A516C73;  // 'ZQls'
constexpr vst::VstIntPtr kDescribe = 1;
constexpr vst::VstIntPtr kSetValues = 2;
constexpr vst::VstIntPtr kGetValues = 3;
constexpr int kParameters = 8;
// Longest display text descriptorThread accepts, without the terminator: a strlen of 31 passes, 32
// is counted in badTexts.
constexpr std::size_t kParameterTextLimit = 31;

// The plain ranges the plug-in declares, in parameter order.
constexpr struct {
  // Both bounds are inclusive. The position in the table is the parameter index, so an entry out
  // of order would judge one parameter by another's range.
  float min, max;
} kPlainRange[kParameters] = {{-12, 18}, {0, 3}, {0, 1}, {0, 100},
                              {0, 100},  {0, 7}, {0, 2}, {0, 999}};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHostileValues[] = {kNaN, -kInf, -1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 1.5f, kInf};
// Choice names, numbers with and without a unit, an empty string and words that fit no control.
// "1e39" is beyond the largest finite float, about 3.4e38.
constexpr const char* kTypedTexts[] = {"Bus 3", "Mute", "Thru", "-3.5 dB", "250", "on",  "Off",
                                       "ON",    "",     "x",    "1e39",    "nan", "-inf"};

// NaN fails both comparisons, so it counts as outside the range.
bool inUnit(float value) { return value >= 0.0f && value <= 1.0f; }

// Who calls the host: the test's threads say what they are; any other thread
// is the plug-in's own.
enum Caller { kPluginThread, kAudioThread, kChunkThread, kDescriptorThread, kMainThread };
// kMainThread has to stay the last enumerator: it sizes Tally::hostCalls here and ends the final
// loop of the test, which is why it needs no entry in kCallerNames.
constexpr int kCallerKinds = kMainThread + 1;
constexpr const char* kCallerNames[] = {"the plug-in's thread", "the audio thread",
                                        "the chunk thread", "the descriptor thread"};
// Each test thread sets this first. A thread that never does, such as the plug-in's notifier,
// keeps the default and is counted as the plug-in's own.
thread_local Caller caller = kPluginThread;

// Counts what happened, from every thread.
struct Tally {
  std::atomic<int> blocks{0};
  std::atomic<int> mixedBlocks{0};  // neither the input nor silence at the track output
  std::atomic<int> controlCalls{0};
  std::atomic<int> chunksSaved{0};
  std::atomic<int> chunksRefused{0};  // a saved chunk given back and not accepted
  std::atomic<int> describes{0};
  std::atomic<int> badDocuments{0};
  std::atomic<int> badValues{0};  // a value outside its range, wherever it was read
  std::atomic<int> badTexts{0};
  std::atomic<int> automations{0};
  std::atomic<int> displayUpdates{0};
  std::atomic<int> timeQueries{0};
  std::atomic<int> foreignEffect{0};
  std::atomic<int> afterClose{0};
  std::atomic<int> hostCalls[kCallerKinds] = {};
};

// Points at the Tally on the test's stack. The host callback uses it without a null check, so it
// is set before the plug-in is created and cleared only after the last check.
Tally* tally = nullptr;
std::atomic<vst::AEffect*> hostedEffect{nullptr};
// Set once effClose has returned. From then on the callback only counts the call in afterClose and
// no longer touches the effect.
std::atomic<bool> closed{false};
vst::VstTimeInfo timeInfo{};  // audio thread only

void checkValue(float normalized) {
  if (!inUnit(normalized)) tally->badValues.fetch_add(1);
}

// Runs on whichever thread the plug-in calls from, so it shares only atomics and the thread's own
// caller mark for its counts. The version query is answered before anything is counted, because it
// may come while the effect is still being created and hostedEffect is null.
vst::VstIntPtr host(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr,
                    void*, float opt) {
  if (opcode == vst::audioMasterVersion) return 2400;
  if (closed.load()) {
    tally->afterClose.fetch_add(1);
    return 0;
  }
  if (effect != hostedEffect.load()) tally->foreignEffect.fetch_add(1);
  tally->hostCalls[caller].fetch_add(1);
  switch (opcode) {
    case vst::audioMasterGetTime:
      tally->timeQueries.fetch_add(1);
      return reinterpret_cast<vst::VstIntPtr>(&timeInfo);
    // Calls back into the plug-in from inside its own notification. A plug-in that notified while
    // holding a non-recursive lock these two calls need would deadlock here.
    case vst::audioMasterAutomate: {
      tally->automations.fetch_add(1);
      if (index < 0 || index >= kParameters) tally->badValues.fetch_add(1);
      checkValue(opt);
      // A host reads the value and its text back while it is told.
      checkValue(effect->getParameter(effect, index));
      char text[64] = {};
      dispatch(effect, vst::effGetParamDisplay, index, 0, text);
      return 0;
    }
    case vst::audioMasterUpdateDisplay:
      tally->displayUpdates.fetch_add(1);
      return 0;
    default:
      return 0;
  }
}

// Ranges from 0.25 to about 0.68 and is never zero, so a passed sample cannot be taken for a muted
// one. Block 3, frame 5 gives 8 % 7 = 1, hence 0.25 + 0.5 / 7, about 0.321. The shift by block
// makes successive blocks differ, so stale output shows.
float inputSample(int block, int frame) {
  return 0.25f + 0.5f * static_cast<float>((frame + block) % 7) / 7.0f;
}

// Blocks of changing length, some in place, while everything else runs.
void audioThread(vst::AEffect* effect, Clock::time_point deadline) {
  caller = kAudioThread;
  // The last three sizes exceed the 512 frames announced through effSetBlockSize. kMaxFrames must
  // be no smaller than the largest entry, since it sizes the buffers.
  constexpr int kSizes[] = {1, 32, 64, 256, 511, 1024, 2048, 3000};
  constexpr int kMaxFrames = 3000;
  std::vector<float> inL(kMaxFrames), inR(kMaxFrames), outL(kMaxFrames), outR(kMaxFrames);
  for (int block = 0; Clock::now() < deadline; ++block) {
    const int frames = kSizes[block % std::size(kSizes)];
    for (int i = 0; i < frames; ++i) {
      inL[i] = inputSample(block, i);
      inR[i] = -inputSample(block, i);
    }
    // Five and the eight sizes share no factor, so within 40 blocks each size is also run in
    // place: block 0 with 1 frame, block 5 with 1024.
    const bool inPlace = block % 5 == 0;
    float* in[2] = {inL.data(), inR.data()};
    float* separate[2] = {outL.data(), outR.data()};
    float** out = inPlace ? in : separate;
    effect->processReplacing(effect, in, out, frames);
    timeInfo.samplePos += frames;

    // Track Out is read once per block: all of it passes or all is muted.
    bool thru = true;
    bool muted = true;
    for (int i = 0; i < frames; ++i) {
      // The expected sample is computed again, because an in-place call has overwritten the input
      // buffer. The comparison is exact: Thru has to leave the samples unaltered.
      thru = thru && out[0][i] == inputSample(block, i) && out[1][i] == -inputSample(block, i);
      muted = muted && out[0][i] == 0.0f && out[1][i] == 0.0f;
    }
    // With a non-zero input both flags cannot hold at once. A switch in mid-block, an altered
    // sample or a NaN leaves both false.
    if (!thru && !muted) tally->mixedBlocks.fetch_add(1);
    for (int p = 0; p < kParameters; ++p) checkValue(effect->getParameter(effect, p));
    tally->blocks.fetch_add(1);
  }
}

// Values a host should not send, and ordinary ones.
float hostileValue(std::minstd_rand& rng) {
  if (rng() % 2 == 0) return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  return kHostileValues[rng() % std::size(kHostileValues)];
}

// Calls both control threads make: parameters, programs and typed-in text.
void commonControlCalls(vst::AEffect* effect, std::minstd_rand& rng) {
  // Draws -2 to 9 for the valid indexes 0 to 7, so about a third of the rounds address a parameter
  // that does not exist.
  const auto index = static_cast<vst::VstInt32>(rng() % (kParameters + 4)) - 2;
  effect->setParameter(effect, index, hostileValue(rng));
  // Draws -1 to 4, one step past either end of the four programs in kCarrierDocument.
  dispatch(effect, vst::effSetProgram, 0, static_cast<vst::VstIntPtr>(rng() % 6) - 1);
  char* text = const_cast<char*>(kTypedTexts[rng() % std::size(kTypedTexts)]);
  dispatch(effect, vst::effString2Parameter, index, 0, text);
  checkValue(effect->getParameter(effect, static_cast<vst::VstInt32>(rng() % kParameters)));
  tally->controlCalls.fetch_add(1);
}

// The state chunk: saved, given back whole, damaged and cut short.
void chunkThread(vst::AEffect* effect, Clock::time_point deadline) {
  caller = kChunkThread;
  // The fixed seed repeats the same sequence of draws on each run; how the threads interleave
  // still varies.
  std::minstd_rand rng(7);
  std::vector<std::uint8_t> saved;
  while (Clock::now() < deadline) {
    commonControlCalls(effect, rng);
    void* data = nullptr;
    const vst::VstIntPtr size = dispatch(effect, vst::effGetChunk, 0, 0, &data);
    // Without a chunk the round ends here, which also keeps saved.size() from being zero in the
    // remainders below.
    if (size <= 0 || data == nullptr) continue;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    saved.assign(bytes, bytes + size);
    tally->chunksSaved.fetch_add(1);
    // An undamaged chunk must be accepted with 1, even while the other control thread is changing
    // the same parameters.
    if (dispatch(effect, vst::effSetChunk, 0, size, saved.data()) != 1) {
      tally->chunksRefused.fetch_add(1);
    }
    // Flips a single bit of the copy: a draw of 3 flips 0x08. The answers to the two calls below
    // are ignored, since only surviving them matters here.
    saved[rng() % saved.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    dispatch(effect, vst::effSetChunk, 0, size, saved.data());
    // The length is 0 to size - 1, so the chunk is always cut by at least one byte, and it still
    // carries the flipped bit.
    dispatch(effect, vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(rng() % saved.size()),
             saved.data());
  }
}

// The platform tools' request and the display texts.
void descriptorThread(vst::AEffect* effect, Clock::time_point deadline) {
  caller = kDescriptorThread;
  std::minstd_rand rng(11);
  struct {
    std::int32_t count;
    float values[kParameters];
  } block{};
  std::vector<float> read(kParameters);
  while (Clock::now() < deadline) {
    commonControlCalls(effect, rng);

    char* document = nullptr;
    const vst::VstIntPtr length =
        dispatch(effect, vst::effVendorSpecific, kToolsRequest, kDescribe, &document);
    // No document in this round is not an error; the test only asks that at least one arrives by
    // the end.
    if (length > 0) {
      tally->describes.fetch_add(1);
      if (document == nullptr || std::strlen(document) != static_cast<std::size_t>(length) ||
          document[0] != '{' || document[length - 1] != '}') {
        tally->badDocuments.fetch_add(1);
      }
    }

    block.count = kParameters;
    // Maps 0 to -1000, 0.5 to 0 and 1.5 to 2000, while NaN and the infinities stay what they are.
    // Most results lie outside the plain ranges, so the values read back below show whether the
    // plug-in limits them.
    for (float& value : block.values) value = 2000.0f * hostileValue(rng) - 1000.0f;
    dispatch(effect, vst::effVendorSpecific, kToolsRequest, kSetValues, &block);
    if (dispatch(effect, vst::effVendorSpecific, kToolsRequest, kGetValues, read.data()) ==
        kParameters) {
      for (int p = 0; p < kParameters; ++p) {
        // Written as a negated range test so that a NaN, which fails both comparisons, is counted
        // as bad.
        if (!(read[p] >= kPlainRange[p].min && read[p] <= kPlainRange[p].max)) {
          tally->badValues.fetch_add(1);
        }
      }
    }

    for (int p = 0; p < kParameters; ++p) {
      char text[64];
      std::memset(text, 0x7F, sizeof text);
      dispatch(effect, vst::effGetParamDisplay, p, 0, text);
      if (std::strlen(text) > kParameterTextLimit) tally->badTexts.fetch_add(1);
    }
  }
}

TEST(ConcurrencyStress, EveryThreadAtOnce) {
  zqltest::PluginLibrary library;
  ASSERT_TRUE(library.ok()) << library.error();
  caller = kMainThread;
  Tally counts;
  tally = &counts;
  closed = false;
  timeInfo = {};
  timeInfo.sampleRate = 48000.0;
  timeInfo.tempo = 120.0;
  timeInfo.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
  // Taken before the effect exists, so that any thread the plug-in starts must be gone again after
  // effClose.
  const std::size_t threadsBefore = zqltest::baselineThreadCount();

  vst::AEffect* effect = library.create(&host);
  ASSERT_NE(effect, nullptr);
  hostedEffect = effect;
  dispatch(effect, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effect, vst::effSetBlockSize, 0, 512);
  dispatch(effect, vst::effMainsChanged, 0, 1);

  const auto start = Clock::now();
  const auto deadline = start + kRunTime;
  std::thread audio(audioThread, effect, deadline);
  std::thread chunks(chunkThread, effect, deadline);
  std::thread descriptor(descriptorThread, effect, deadline);
  // All three threads are joined before effClose, which may free the effect they call.
  audio.join();
  chunks.join();
  descriptor.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const auto closeStart = Clock::now();
  dispatch(effect, vst::effClose);
  const auto closeTime = Clock::now() - closeStart;
  closed = true;
  EXPECT_LT(closeTime, kPromptClose);
  EXPECT_TRUE(zqltest::threadCountFallsTo(threadsBefore))
      << zqltest::threadCount() << " threads left, " << threadsBefore << " before";
  // Leaves time for a late call from a surviving thread to reach the callback and be counted in
  // afterClose.
  std::this_thread::sleep_for(50ms);

  std::printf(
      "stress: %d blocks, %d control rounds, %d chunks, %d describes, %d automate and"
      " %d display notifications, %d time queries in %.1f s\n",
      counts.blocks.load(), counts.controlCalls.load(), counts.chunksSaved.load(),
      counts.describes.load(), counts.automations.load(), counts.displayUpdates.load(),
      counts.timeQueries.load(), seconds);
  // The counts of work come first: the zero error counts below would also hold if nothing had run.
  EXPECT_GT(counts.blocks, 0);
  EXPECT_GT(counts.controlCalls, 0);
  EXPECT_GT(counts.chunksSaved, 0) << "effGetChunk never answered";
  EXPECT_GT(counts.describes, 0) << "describe never answered";
  EXPECT_GT(counts.automations, 0);
  EXPECT_GT(counts.timeQueries, 0);
  EXPECT_EQ(counts.mixedBlocks, 0);
  EXPECT_EQ(counts.chunksRefused, 0);
  EXPECT_EQ(counts.badDocuments, 0);
  EXPECT_EQ(counts.badValues, 0);
  EXPECT_EQ(counts.badTexts, 0);
  EXPECT_EQ(counts.foreignEffect, 0);
  EXPECT_EQ(counts.afterClose, 0) << "the host was called after effClose returned";
  for (int kind = 0; kind < kMainThread; ++kind) {
    EXPECT_GT(counts.hostCalls[kind], 0) << "the host never heard from " << kCallerNames[kind];
  }
  tally = nullptr;
}

}  // namespace
