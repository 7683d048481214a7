// The VST 3 edition's setState on arbitrary streams and its process on
// arbitrary parameter-change queues. A refused state changes no value; what
// getState gives after an accepted one restores the same values. After
// any queues the block runs, every value stays within 0..1, and every
// output point the host is given is a value within 0..1.
//
// Input: a byte of flags (bit 0: a state; bit 1: process; bits 2-4: the
// stream's bytes per read, as 1 << n, 0 for no limit), a 2-byte block length
// (low 12 bits, plus 1), a byte with the number of queue points, each point
// 13 bytes (a byte choosing the parameter, an int32 sample offset, a
// double value), then the state stream's bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "carrier/CarrierSendPlugin.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/PrivateRegion.h"
#include "tools/vst3hosting/MemoryStream.h"
#include "tools/vst3hosting/ParameterChanges.h"
#include "vst3/ModuleFactory.h"

namespace zqlfuzz {
namespace {

namespace vst3 = zql::vst3;
using zqlvst3hosting::MemoryStream;
using zqlvst3hosting::ParameterChanges;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxFrames = 4096;
constexpr vst3::ParamID kProgramChange = 0x50726F67;
// The ids a point's first byte chooses among; past them, the byte itself.
constexpr vst3::ParamID kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, kProgramChange, 0x80000000u};

zql::Plugin* makeCarrier() { return new zqlcar::CarrierSendPlugin(); }

// One long-lived instance, started as a host starts it.
struct Edition {
  Edition() {
    require(zqltest::privateLinkRegion() != nullptr, "cannot open the private region");
    factory = vst3::moduleFactory(&makeCarrier, "0.0.0");
    require(factory != nullptr, "no factory");
    vst3::PClassInfo info{};
    require(factory->getClassInfo(0, &info) == vst3::kResultOk, "no class info");
    void* object = nullptr;
    require(factory->createInstance(reinterpret_cast<const char*>(info.cid),
                                    reinterpret_cast<const char*>(vst3::IComponent::iid.data()),
                                    &object) == vst3::kResultOk,
            "no component");
    component = static_cast<vst3::IComponent*>(object);
    component->initialize(nullptr);
    require(
        component->queryInterface(vst3::IAudioProcessor::iid.data(), &object) == vst3::kResultOk,
        "no processor");
    processor = static_cast<vst3::IAudioProcessor*>(object);
    require(
        component->queryInterface(vst3::IEditController::iid.data(), &object) == vst3::kResultOk,
        "no controller");
    controller = static_cast<vst3::IEditController*>(object);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
    require(processor->setupProcessing(&setup) == vst3::kResultOk, "setupProcessing refused");
    require(component->setActive(1) == vst3::kResultOk, "setActive refused");
    defaults = state();
  }

  Bytes state() {
    MemoryStream stream;
    require(component->getState(&stream) == vst3::kResultOk, "getState refused");
    return stream.bytes();
  }

  // The host's values of everything but the outputs, which the plug-in's
  // own thread may change at any time once it runs.
  std::vector<double> inputs() {
    std::vector<double> values;
    const vst3::int32 count = controller->getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i) {
      vst3::ParameterInfo info{};
      controller->getParameterInfo(i, &info);
      if ((info.flags & vst3::ParameterInfo::kIsReadOnly) == 0) {
        values.push_back(controller->getParamNormalized(info.id));
      }
    }
    return values;
  }

  void requireValuesValid() {
    const vst3::int32 count = controller->getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i) {
      vst3::ParameterInfo info{};
      require(controller->getParameterInfo(i, &info) == vst3::kResultOk, "no parameter info");
      const double v = controller->getParamNormalized(info.id);
      require(v >= 0.0 && v <= 1.0, "a value outside 0..1 or NaN");
    }
  }

  vst3::IPluginFactory* factory = nullptr;
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  Bytes defaults;
};

void loadState(Edition& e, const Bytes& bytes, vst3::int32 bytesPerRead) {
  const std::vector<double> before = e.inputs();
  MemoryStream stream(bytes);
  stream.limitReads(bytesPerRead);
  if (e.component->setState(&stream) != vst3::kResultOk) {
    require(e.inputs() == before, "a refused state changed the state");
    return;
  }
  e.requireValuesValid();
  const std::vector<double> loaded = e.inputs();
  MemoryStream again(e.state());
  require(e.component->setState(&again) == vst3::kResultOk, "a saved state was refused");
  require(e.inputs() == loaded, "a saved state did not restore itself");
}

void processQueues(Edition& e, FuzzInput& in, int frames, int points) {
  ParameterChanges inputs;
  ParameterChanges outputs;
  for (int p = 0; p < points; ++p) {
    const std::uint8_t choice = in.byte();
    const vst3::ParamID id = choice < std::size(kIds) ? kIds[choice] : choice;
    const auto offset = in.number<std::int32_t>();
    const auto value = in.number<double>();
    inputs.add(id, offset, value);
  }
  static std::vector<float> left(kMaxFrames);
  static std::vector<float> right(kMaxFrames);
  for (int i = 0; i < frames; ++i) {
    left[static_cast<std::size_t>(i)] = 0.25f * std::sin(0.01f * static_cast<float>(i));
    right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
  }
  float* channels[] = {left.data(), right.data()};
  vst3::AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  vst3::ProcessData data{};
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &bus;
  data.outputs = &bus;
  data.inputParameterChanges = &inputs;
  data.outputParameterChanges = &outputs;
  require(e.processor->process(&data) == vst3::kResultOk, "process refused a block");
  e.requireValuesValid();
  for (vst3::int32 q = 0; q < outputs.getParameterCount(); ++q) {
    vst3::IParamValueQueue* queue = outputs.getParameterData(q);
    for (vst3::int32 p = 0; p < queue->getPointCount(); ++p) {
      vst3::int32 offset = 0;
      double value = 0.0;
      queue->getPoint(p, &offset, &value);
      require(value >= 0.0 && value <= 1.0, "an output point outside 0..1 or NaN");
      require(offset >= 0 && offset < frames, "an output point outside the block");
    }
  }
  for (int i = 0; i < frames; ++i) {
    require(std::isfinite(left[static_cast<std::size_t>(i)]) &&
                std::isfinite(right[static_cast<std::size_t>(i)]),
            "a finite input gave a non-finite output");
  }
  require(inputs.queueReferencesHeld() == 0 && outputs.queueReferencesHeld() == 0,
          "process kept a reference to a queue");
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  static Edition edition;
  FuzzInput in(data, size);
  const std::uint8_t flags = in.byte();
  const int frames = 1 + (in.number<std::uint16_t>() & 0x0FFF);
  const int points = in.byte();
  const int readShift = (flags >> 2) & 0x7;
  const vst3::int32 bytesPerRead = readShift == 0 ? 0 : 1 << readShift;
  if ((flags & 2) != 0) processQueues(edition, in, frames, points);
  if ((flags & 1) != 0) loadState(edition, in.rest(), bytesPerRead);
  MemoryStream defaults(edition.defaults);
  require(edition.component->setState(&defaults) == vst3::kResultOk, "the defaults were refused");
  return 0;
}
