// Host events queued by effProcessEvents over several calls, then one block:
// the plug-in gets the MIDI events in arrival order, at most 1024, sorted by
// frame (equal frames keep their order) and clamped into the block; the
// carrier takes the same calls and block with the same host time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/fuzz/EventLists.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTarget.h"

namespace zqlfuzz {
namespace {

// Checks event delivery from the host's list to process. Case::read decodes one input into event
// lists, samples and a host time, and run feeds them to an instance while keeping its own list of
// the MIDI events that should be queued. fuzzOne does this first on EventCheckPlugin, whose record
// of process is compared with expectedEvents, then on the carrier, where only the checks inside
// run apply.
constexpr std::int32_t kMaxFrames = 4096;
constexpr int kMaxCalls = 4;
constexpr int kMaxShapes = 16;
constexpr std::int32_t kMaxListLength = 1600;

// Keeps what the block driver handed to process.
class EventCheckPlugin final : public zql::Plugin {
 public:
  void process(zql::ProcessContext& context) override {
    ++blocks;
    frames = context.numFrames;
    hasTimeInfo = context.transport.hasTimeInfo;
    // Checked before the copy below, which would read a wrong range if the count were bad.
    require(context.numEvents >= 0 && context.numEvents <= zql::kMaxEvents, "event count");
    events.assign(context.events, context.events + context.numEvents);
  }

  // Counts over the life of the instance, which outlasts one input, so callers compare it with an
  // earlier value.
  int blocks = 0;
  std::int32_t frames = 0;
  bool hasTimeInfo = false;
  std::vector<zql::MidiEvent> events;
};

struct Call {
  std::int32_t count;
  std::vector<EventShape> shapes;
};

struct Case {
  bool inPlace = false;
  bool withTime = false;
  bool wildSamples = false;
  std::int32_t frames = 1;
  vst::VstTimeInfo time{};
  std::vector<Call> calls;
  std::vector<std::uint8_t> samples;

  static Case read(FuzzInput& in) {
    Case c;
    const std::uint8_t flags = in.byte();
    c.inPlace = flags & 1;
    c.withTime = flags & 2;
    c.wildSamples = flags & 4;
    c.frames = 1 + in.number<std::uint16_t>() % kMaxFrames;
    // Read only when the flag is set, so the flag also shifts where the calls begin in the input.
    if (c.withTime) in.fill(c.time);
    const int calls = 1 + in.byte() % kMaxCalls;
    for (int k = 0; k < calls; ++k) {
      Call call;
      // Gives -1 to 1599, so negative and empty lists occur as well as ones longer than the queue.
      call.count = static_cast<std::int32_t>(in.number<std::uint16_t>() % (kMaxListLength + 1)) - 1;
      // Without shapes the pointers of the list are all null and no MIDI event arrives.
      const int shapes = in.byte() % (kMaxShapes + 1);
      for (int s = 0; s < shapes; ++s) call.shapes.push_back(EventShape::read(in));
      c.calls.push_back(std::move(call));
    }
    c.samples = in.rest();
    return c;
  }

  float sample(std::size_t i) const {
    if (samples.empty()) return 0.0f;
    if (!wildSamples) return (samples[i % samples.size()] - 128) / 64.0f;
    std::uint8_t bytes[4];
    // Takes four bytes per sample, wrapping round: with 6 bytes, sample 1 uses bytes 4, 5, 0 and
    // 1. The result can be any float, NaN and infinity included.
    for (std::size_t b = 0; b < 4; ++b) bytes[b] = samples[(4 * i + b) % samples.size()];
    return std::bit_cast<float>(bytes);
  }
};

// What process must see: arrival order, sorted stably by frame, clamped.
std::vector<zql::MidiEvent> expectedEvents(std::vector<zql::MidiEvent> arrived,
                                           std::int32_t frames) {
  // Sorting must come before clamping. In a block of 64 frames, offsets 100 and 70 arrive in that
  // order and come out as 70, 100, both then set to 63; clamping first would make them equal and
  // keep the arrival order.
  std::stable_sort(arrived.begin(), arrived.end(),
                   [](const auto& a, const auto& b) { return a.sampleOffset < b.sampleOffset; });
  for (zql::MidiEvent& e : arrived) e.sampleOffset = std::min(e.sampleOffset, frames - 1);
  return arrived;
}

bool sameEvents(const std::vector<zql::MidiEvent>& a, const std::vector<zql::MidiEvent>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.sampleOffset == y.sampleOffset && x.size == y.size &&
           std::memcmp(x.data, y.data, sizeof x.data) == 0;
  });
}

// Queues the calls and runs the block; returns the MIDI events queued.
std::vector<zql::MidiEvent> run(vst::AEffect* effect, const Case& c) {
  zql::Plugin& plugin = pluginOf(effect);
  std::vector<zql::MidiEvent> arrived;
  for (const Call& call : c.calls) {
    const HostEventList list(call.shapes, call.count);
    const vst::VstIntPtr answer = effect->dispatcher(effect, vst::effProcessEvents, 0, 0,
                                                     const_cast<vst::VstEvents*>(list.get()), 0.0f);
    require(answer == 1, "effProcessEvents did not answer 1");
    for (const zql::MidiEvent& e : list.midi()) {
      // Mirrors the queue's limit across calls: two lists of 700 MIDI events give 700, then 1024,
      // and the later ones are dropped.
      if (arrived.size() < static_cast<std::size_t>(zql::kMaxEvents)) arrived.push_back(e);
    }
    require(plugin.inEventCount == static_cast<std::int32_t>(arrived.size()),
            "queued events miscounted");
  }

  const auto frames = static_cast<std::size_t>(c.frames);
  std::unique_ptr<float[]> channels[4];
  for (auto& channel : channels) channel = std::make_unique<float[]>(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    // The samples are interleaved, left at even and right at odd positions.
    channels[0][i] = c.sample(2 * i);
    channels[1][i] = c.sample(2 * i + 1);
  }
  float* inputs[2] = {channels[0].get(), channels[1].get()};
  // In place, the outputs are the input buffers themselves, so writing an output sample overwrites
  // the input at that frame.
  float* outputs[2] = {c.inPlace ? inputs[0] : channels[2].get(),
                       c.inPlace ? inputs[1] : channels[3].get()};
  hostTime.store(c.withTime ? &c.time : nullptr);
  effect->processReplacing(effect, inputs, outputs, c.frames);
  // The time belongs to the case, which ends with this input, so the host must not keep pointing
  // at it.
  hostTime.store(nullptr);

  requireCellsValid(plugin);
  require(plugin.inEventCount == 0, "events left queued after the block");
  require(plugin.maxBlockSize >= c.frames, "maxBlockSize not raised to the block");
  return arrived;
}

vst::AEffect* checker() {
  // Made once and kept across inputs; the fields below are reset on each use. The small
  // maxBlockSize matters to run, which requires it to have grown to the block.
  static vst::AEffect* effect = [] {
    vst::AEffect* made = zql::vst2::createEffect(
        &fuzzHost, [] { return static_cast<zql::Plugin*>(new EventCheckPlugin()); });
    require(made != nullptr, "cannot create the checking instance");
    return made;
  }();
  zql::Plugin& plugin = pluginOf(effect);
  plugin.prepared = false;
  plugin.maxBlockSize = 128;
  plugin.inEventCount = 0;
  return effect;
}

void fuzzOne(Instances& instances, FuzzInput& in) {
  const Case c = Case::read(in);

  vst::AEffect* effect = checker();
  auto& plugin = static_cast<EventCheckPlugin&>(pluginOf(effect));
  const int blocksBefore = plugin.blocks;
  const std::vector<zql::MidiEvent> arrived = run(effect, c);
  require(plugin.blocks == blocksBefore + 1, "process not called once");
  require(plugin.frames == c.frames, "process got another frame count");
  require(plugin.hasTimeInfo == c.withTime, "time information lost or invented");
  // The comparison also fails when the two lists differ in length.
  require(sameEvents(plugin.events, expectedEvents(arrived, c.frames)),
          "process got other events than queued");

  run(instances.fresh(Kind::Carrier), c);
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zqlfuzz::runInput<zqlfuzz::fuzzOne>(data, size);
}
