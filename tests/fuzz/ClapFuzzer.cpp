// The CLAP adapter, through our CLAP host, on arbitrary state streams and
// event lists. A refused state changes nothing; an accepted one saves and
// loads again to the same values. Process and flush take any events (any
// size, type, space and time, in any order) and a transport record of any
// bytes; afterwards every value lies within its range, every reported value
// is well formed, finite and within its range, and the track output is the
// input or silence.
// Input: a flags byte (1 activate before the state, 2 in place, 4 with a
// transport, 8 flush instead of process), a 2-byte block length (low 12
// bits), a read step byte (0: all at once), a 2-byte state length and the
// state, a transport record when flagged, then events, each a byte of size,
// two of time, a byte of space and type each, and the body.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "clap/Library.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/PrivateRegion.h"
#include "tools/claphosting/ClapHost.h"

namespace zqlfuzz {
namespace {

namespace clap = zql::clap;
using zqlclaphosting::InputEventList;
using zqlclaphosting::OutputEventList;

constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kMaxFrames = 4096;
constexpr std::size_t kLargestEvent = 128;

enum Flags : std::uint8_t { kActiveLoad = 1, kInPlace = 2, kWithTransport = 4, kFlush = 8 };

const clap::PluginEntry kEntry{
    clap::kVersion, [](const char* path) { return clap::initLibrary(path, "0"); },
    [] { clap::deinitLibrary(); }, [](const char* id) { return clap::libraryFactory(id); }};

// One instance for every input: making one starts the carrier's thread.
struct Fixture {
  Fixture() {
    require(zqltest::privateLinkRegion() != nullptr, "cannot open the private region");
    require(host.attach(&kEntry, "fuzz.clap") && host.create(), "cannot create an instance");
    defaults = *host.saveState();
    for (std::uint32_t i = 0; i < host.paramCount(); ++i) infos.push_back(*host.paramInfo(i));
  }
  std::vector<double> values() {
    std::vector<double> v;
    for (std::uint32_t i = 0; i < infos.size(); ++i) v.push_back(*host.paramValue(i));
    return v;
  }

  zqlclaphosting::Host host;
  std::vector<std::uint8_t> defaults;
  std::vector<clap::ParamInfo> infos;
};

void requireInRange(const clap::ParamInfo& info, double value, const char* what) {
  require(std::isfinite(value) && value >= info.min_value && value <= info.max_value, what);
}

void checkState(Fixture& f, const std::vector<std::uint8_t>& state, std::size_t step) {
  const std::vector<double> before = f.values();
  const zqlclaphosting::StreamShape shape{step == 0 ? zqlclaphosting::kNoError : step,
                                          zqlclaphosting::kNoError};
  if (!f.host.loadState(state, shape)) {
    // The saved outputs' cells are the carrier thread's: only the values compare.
    require(f.values() == before, "a refused state changed a value");
    return;
  }
  const std::vector<double> loaded = f.values();
  for (std::size_t i = 0; i < f.infos.size(); ++i) {
    requireInRange(f.infos[i], loaded[i], "a loaded value outside its range");
  }
  const std::vector<std::uint8_t> again = *f.host.saveState();
  require(f.host.loadState(again), "a saved state was refused");
  require(f.values() == loaded, "a saved state did not restore the values");
}

// Events of any shape; each is `size` bytes in the list, zeros past the input.
void readEvents(FuzzInput& in, InputEventList& events) {
  while (!in.empty()) {
    alignas(8) std::uint8_t bytes[kLargestEvent] = {};
    clap::EventHeader header{};
    header.size = in.byte() % (kLargestEvent + 1);
    header.time = in.number<std::uint16_t>();
    header.space_id = in.byte() % 2;
    header.type = static_cast<std::uint16_t>(in.byte() % 14);
    if (header.size < sizeof(header)) header.size = sizeof(header);
    const auto body = in.bytes(header.size - sizeof(header));
    std::memcpy(bytes, &header, sizeof(header));
    if (!body.empty()) std::memcpy(bytes + sizeof(header), body.data(), body.size());
    if (!events.add(*reinterpret_cast<const clap::EventHeader*>(bytes))) return;
  }
}

void checkReported(const Fixture& f, const OutputEventList& told) {
  require(told.malformed() == 0, "a malformed output event");
  for (const auto& v : told.paramValues()) {
    require(v.id < f.infos.size(), "a reported value for no parameter");
    requireInRange(f.infos[v.id], v.value, "a reported value outside its range");
  }
}

void run(Fixture& f, FuzzInput& in) {
  const std::uint8_t flags = in.byte();
  const std::uint32_t frames = 1 + (in.number<std::uint16_t>() & (kMaxFrames - 1));
  const std::size_t step = in.byte();
  const std::vector<std::uint8_t> state = in.bytes(in.number<std::uint16_t>());
  clap::EventTransport transport{};
  if (flags & kWithTransport) in.fill(transport);
  static InputEventList events;
  static OutputEventList told;
  events.clear();
  told.clear();
  readEvents(in, events);

  if (flags & kActiveLoad) require(f.host.activate(kSampleRate, 1, kMaxFrames), "activate");
  checkState(f, state, step);
  if (flags & kFlush) {
    f.host.flush(&events, &told);
  } else {
    if (!f.host.active()) require(f.host.activate(kSampleRate, 1, kMaxFrames), "activate");
    require(f.host.startProcessing(), "start_processing");
    static std::vector<float> left(kMaxFrames), right(kMaxFrames), outL(kMaxFrames),
        outR(kMaxFrames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      left[i] = std::sin(0.01f * static_cast<float>(i));
      right[i] = -left[i];
    }
    const std::vector<float> inL(left.begin(), left.begin() + frames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    zqlclaphosting::StereoBlock block;
    block.inputs = inputs;
    block.outputs = (flags & kInPlace) ? inputs : outputs;
    block.frames = frames;
    block.transport = (flags & kWithTransport) ? &transport : nullptr;
    block.events = &events;
    block.outEvents = &told;
    require(f.host.process(block) == clap::kProcessContinue, "process did not continue");
    const float* out = block.outputs[0];
    for (std::uint32_t i = 0; i < frames; ++i) {
      require(out[i] == inL[i] || out[i] == 0.0f, "the track output is neither input nor silence");
    }
  }
  checkReported(f, told);
  const std::vector<double> values = f.values();
  for (std::size_t i = 0; i < f.infos.size(); ++i) {
    requireInRange(f.infos[i], values[i], "a value outside its range");
  }
  require(f.host.calls().violations().empty(), "a thread rule broken");
  if (f.host.active()) f.host.deactivate();
  require(f.host.loadState(f.defaults), "the defaults were refused");
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  static Fixture fixture;
  FuzzInput in(data, size);
  run(fixture, in);
  return 0;
}
