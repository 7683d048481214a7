// The audio processor: arrangements, setup, and one block per process call.
#include <cmath>
#include <limits>
#include <new>

#include "framework/BlockRunner.h"
#include "vst3/ContextTransport.h"
#include "vst3/ParameterTable.h"
#include "vst3/SingleComponent.h"

namespace zql::vst3 {
namespace {

SpeakerArrangement arrangementOf(int32 channels) {
  if (channels == 1) return kMono;
  if (channels == 2) return kStereo;
  // From 64 channels on, the shift below would be undefined for a 64-bit mask.
  if (channels <= 0 || channels >= 64) return kEmpty;
  // An arrangement has one bit per speaker, so this sets the lowest bits: 6 channels give 0x3F.
  return (SpeakerArrangement{1} << channels) - 1;
}

// A direction without channels has no bus and accepts only a count of 0; its arrangement pointer
// is then not read and may be null.
bool matches(const SpeakerArrangement* requested, int32 count, int32 channels) {
  const int32 buses = channels > 0 ? 1 : 0;
  if (count != buses) return false;
  if (buses == 0) return true;
  return requested != nullptr && requested[0] == arrangementOf(channels);
}

}  // namespace

// Only the declared channels: other arrangements are refused, and the
// declared one stays.
tresult SingleComponent::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                            SpeakerArrangement* outputs, int32 numOuts) {
  const bool accepted =
      matches(inputs, numIns, plugin_->numInputs) && matches(outputs, numOuts, plugin_->numOutputs);
  return accepted ? kResultTrue : kResultFalse;
}

tresult SingleComponent::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) {
  // A direction without channels has no bus, so it is refused here and not reported as empty.
  if (arr == nullptr || !isAudioBus(kAudio, dir, index)) return kInvalidArgument;
  *arr = arrangementOf(channelsOf(dir));
  return kResultOk;
}

tresult SingleComponent::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 SingleComponent::getLatencySamples() {
  return plugin_->latency > 0 ? static_cast<uint32>(plugin_->latency) : 0;
}

uint32 SingleComponent::getTailSamples() {
  // A tail size of zero or less is reported as no tail.
  return plugin_->tailSize > 0 ? static_cast<uint32>(plugin_->tailSize) : kNoTail;
}

uint32 SingleComponent::getProcessContextRequirements() { return kTransportNeeds; }

tresult SingleComponent::setupProcessing(ProcessSetup* setup) {
  if (setup == nullptr) return kInvalidArgument;
  if (setup->symbolicSampleSize != kSample32) return kResultFalse;
  // The setup is checked in full before the plug-in is touched, so a refused one leaves the
  // earlier rate and block size in force.
  if (setup->maxSamplesPerBlock < 1 || !std::isfinite(setup->sampleRate) ||
      !(setup->sampleRate > 0.0)) {
    return kInvalidArgument;
  }
  try {
    // Rate and block size are stored before preparePlugin runs, so it finds the new values in the
    // plug-in.
    plugin_->sampleRate = setup->sampleRate;
    plugin_->maxBlockSize = setup->maxSamplesPerBlock;
    preparePlugin(*plugin_, setup->maxSamplesPerBlock);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
  return kResultOk;
}

tresult SingleComponent::setProcessing(TBool) { return kResultOk; }

void SingleComponent::collectChannels(int32 numBuses, AudioBusBuffers* buses,
                                      std::vector<float*>& channels, int32 wanted) {
  // Only the first bus is read, as the component offers at most one per direction.
  const bool present = numBuses > 0 && buses != nullptr && buses[0].channelBuffers32 != nullptr;
  const int32 given = present ? buses[0].numChannels : 0;
  // Writes exactly the wanted entries of a vector sized in the constructor, so nothing is
  // allocated here. Missing channels become null: with 2 wanted and 1 given, the result is the
  // host's pointer, then null. Extra host channels are left out.
  for (int32 c = 0; c < wanted; ++c) {
    channels[static_cast<std::size_t>(c)] = c < given ? buses[0].channelBuffers32[c] : nullptr;
  }
}

void SingleComponent::applyInputChanges(IParameterChanges* changes) {
  if (changes == nullptr) return;
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const int32 points = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0.0;
    // Only the last point of each queue counts. For points at samples 0, 64 and 128 the whole
    // block runs with the value from 128.
    if (points < 1 || queue->getPoint(points - 1, &offset, &value) != kResultOk) continue;
    if (std::isnan(value)) continue;
    const ParamID id = queue->getParameterId();
    const std::int32_t index = declaredIndexOf(*plugin_, id);
    if (index >= 0) {
      // Outputs belong to the plug-in, so a host that plays them back changes nothing.
      if (!plugin_->parameters[static_cast<std::size_t>(index)].output) {
        plugin_->setParameterNormalized(index, static_cast<float>(value));
      }
    } else if (id == kProgramChangeId && hasProgramChange(*plugin_) &&
               value != processorProgram_.load(std::memory_order_relaxed)) {
      // Reached only when the value differs from the last one taken here. A host may repeat the
      // program value in later blocks, and loading again would undo parameter edits made in
      // between.
      processorProgram_.store(value, std::memory_order_relaxed);
      controllerProgram_.store(kNoProgram, std::memory_order_relaxed);
      plugin_->setProgram(programAt(*plugin_, value));
      // Makes reportOutputs send the inputs too, since the program may have changed them.
      programLoaded_ = true;
    }
  }
}

void SingleComponent::reportValue(IParameterChanges& changes, ParamID id, ParamValue value) {
  int32 index = 0;
  // The host returns the queue for this id, or null if it takes no more; the value is then
  // dropped. The index is required by both calls, but its result is not used.
  IParamValueQueue* queue = changes.addParameterData(&id, &index);
  if (queue != nullptr) queue->addPoint(0, value, &index);
}

// Sends each output whose value changed and, once after a program load from a block, all inputs
// and the program itself.
void SingleComponent::reportOutputs(IParameterChanges* changes) {
  if (changes == nullptr) return;
  for (std::int32_t p = 0; p < plugin_->numParameters(); ++p) {
    const zql::ParameterInfo& info = plugin_->parameters[static_cast<std::size_t>(p)];
    if (!info.output) {
      if (programLoaded_)
        reportValue(*changes, static_cast<ParamID>(p), plugin_->getParameterNormalized(p));
      continue;
    }
    const ParamValue value = clamp01(info.toNormalized(plugin_->outputValue(p)));
    std::atomic<ParamValue>& reported = reported_[static_cast<std::size_t>(p)];
    // The stored value starts as NaN, which equals nothing, so an output's first value is sent
    // whatever it is. A NaN from the plug-in is not sent.
    if (value == reported.load(std::memory_order_relaxed) || std::isnan(value)) continue;
    reported.store(value, std::memory_order_relaxed);
    reportValue(*changes, static_cast<ParamID>(p), value);
  }
  if (programLoaded_) {
    reportValue(
        *changes, kProgramChangeId,
        programNormalized(*plugin_, plugin_->currentProgram.load(std::memory_order_relaxed)));
    // Cleared only after the values were handed over. A block without output changes returns
    // earlier and leaves the report for a later one.
    programLoaded_ = false;
  }
}

tresult SingleComponent::process(ProcessData* data) {
  if (data == nullptr) return kInvalidArgument;
  if (data->symbolicSampleSize != kSample32) return kInvalidArgument;
  try {
    processBlock(*data);
  } catch (...) {
    return kInternalError;  // nothing reaches the host
  }
  return kResultOk;
}

void SingleComponent::processBlock(ProcessData& data) {
  // Comes first so that the block already runs with the new values, and so that a call without
  // samples still applies them.
  applyInputChanges(data.inputParameterChanges);
  // A call without samples only brings parameter changes.
  if (data.numSamples < 1) return;
  collectChannels(data.numInputs, data.inputs, inputs_, plugin_->numInputs);
  collectChannels(data.numOutputs, data.outputs, outputs_, plugin_->numOutputs);
  const HostBlock block{inputs_.data(), outputs_.data(), data.numSamples,
                        transportOf(data.processContext)};
  runBlock(*plugin_, block);
  // Marks no output channel as silent, so the host does not skip the audio just written.
  if (data.numOutputs > 0 && data.outputs != nullptr) data.outputs[0].silenceFlags = 0;
  // Outputs are read after the block has run, so they include its results.
  reportOutputs(data.outputParameterChanges);
}

}  // namespace zql::vst3
