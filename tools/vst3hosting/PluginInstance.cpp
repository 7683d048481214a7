/*
 * Creates a component from a factory, gathers its other interfaces and drives them through setup,
 * processing, state and teardown. The constructor stops at the first failure that prevents use and
 * records it in the error text, so callers check ok() before any call that uses the processor or
 * controller. Blocks are processed between start and stop. Teardown happens once, either by an
 * explicit release or in the destructor, and clears the interface pointers.
 */
#include "tools/vst3hosting/PluginInstance.h"

#include "tools/vst3hosting/MemoryStream.h"
#include "tools/vst3hosting/Utf16Text.h"

namespace zqlvst3hosting {

// On success the plug-in has added a reference, which the caller must release. A null object gives
// null, so a pointer that was never obtained can be passed.
template <typename I>
I* PluginInstance::query(vst3::FUnknown* object) const {
  void* found = nullptr;
  if (object == nullptr || object->queryInterface(I::iid.data(), &found) != vst3::kResultOk) {
    return nullptr;
  }
  return static_cast<I*>(found);
}

PluginInstance::PluginInstance(vst3::IPluginFactory& factory, const vst3::TUID& classId) {
  void* object = nullptr;
  const auto* cid = reinterpret_cast<vst3::FIDString>(classId.data());
  const auto* iid = reinterpret_cast<vst3::FIDString>(vst3::IComponent::iid.data());
  if (factory.createInstance(cid, iid, &object) != vst3::kResultOk || object == nullptr) {
    error_ = "createInstance gave no component";
    return;
  }
  // Stored before initialize, so that the destructor still releases the component when initialize
  // is refused.
  component_ = static_cast<vst3::IComponent*>(object);
  if (component_->initialize(&hostContext_) != vst3::kResultOk) {
    error_ = "the component refused initialize";
    return;
  }
  processor_ = query<vst3::IAudioProcessor>(component_);
  controller_ = query<vst3::IEditController>(component_);
  // Decided before the fallback below fills controller_. release needs it to know whether
  // component and controller are one object.
  single_ = controller_ != nullptr;
  if (controller_ == nullptr) {
    vst3::TUID controllerId{};
    const auto* controllerIid =
        reinterpret_cast<vst3::FIDString>(vst3::IEditController::iid.data());
    // A component without a controller interface names a separate class, which the same factory
    // then creates. That object needs an initialize of its own.
    if (component_->getControllerClassId(controllerId.data()) == vst3::kResultOk &&
        factory.createInstance(reinterpret_cast<vst3::FIDString>(controllerId.data()),
                               controllerIid, &object) == vst3::kResultOk) {
      controller_ = static_cast<vst3::IEditController*>(object);
      controller_->initialize(&hostContext_);
    }
  }
  units_ = query<vst3::IUnitInfo>(component_);
  // Program units may sit on either object; the component is asked first.
  if (units_ == nullptr) units_ = query<vst3::IUnitInfo>(controller_);
  if (processor_ == nullptr || controller_ == nullptr) {
    error_ = "no audio processor or no edit controller";
    return;
  }
  // The plug-in gets the address of a member, so this instance must stay in place while the
  // plug-in uses the handler.
  if (controller_->setComponentHandler(&handler_) != vst3::kResultOk) {
    error_ = "setComponentHandler refused";
  }
}

PluginInstance::~PluginInstance() {
  // Runs before the members are destroyed, so handler_ and hostContext_ are still alive while the
  // plug-in terminates.
  if (!released_) release();
}

// The sequence goes from setup through buses to activation, with processing switched on last. A
// refusal returns at once and leaves the earlier steps in effect.
vst3::tresult PluginInstance::start(const ProcessSettings& settings) {
  vst3::ProcessSetup setup{settings.processMode, vst3::kSample32, settings.maxSamplesPerBlock,
                           settings.sampleRate};
  if (const auto r = processor_->setupProcessing(&setup); r != vst3::kResultOk) return r;
  for (const vst3::BusDirection dir : {vst3::kInput, vst3::kOutput}) {
    if (const auto r = component_->activateBus(vst3::kAudio, dir, 0, 1); r != vst3::kResultOk) {
      return r;
    }
  }
  vst3::SpeakerArrangement in = vst3::kStereo;
  vst3::SpeakerArrangement out = vst3::kStereo;
  if (const auto r = processor_->setBusArrangements(&in, 1, &out, 1); r != vst3::kResultOk) {
    return r;
  }
  if (const auto r = component_->setActive(1); r != vst3::kResultOk) return r;
  return processor_->setProcessing(1);
}

void PluginInstance::stop() {
  processor_->setProcessing(0);
  component_->setActive(0);
}

vst3::tresult PluginInstance::process(const AudioBlock& block) {
  vst3::AudioBusBuffers in{};
  in.numChannels = block.inputChannels;
  in.channelBuffers32 = block.inputs;
  vst3::AudioBusBuffers out{};
  out.numChannels = block.outputChannels;
  out.channelBuffers32 = block.outputs;
  vst3::ProcessData data{};
  data.processMode = vst3::kRealtime;
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = block.frames;
  // A null channel array is passed as zero buses and a null bus pointer, whatever the channel
  // count in the block says. The bus structures are locals, valid only during this call.
  data.numInputs = block.inputs != nullptr ? 1 : 0;
  data.numOutputs = block.outputs != nullptr ? 1 : 0;
  data.inputs = block.inputs != nullptr ? &in : nullptr;
  data.outputs = block.outputs != nullptr ? &out : nullptr;
  data.inputParameterChanges = block.inputChanges;
  data.outputParameterChanges = block.outputChanges;
  data.processContext = block.context;
  return processor_->process(&data);
}

std::vector<vst3::ParameterInfo> PluginInstance::parameters() const {
  std::vector<vst3::ParameterInfo> out(static_cast<std::size_t>(controller_->getParameterCount()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    controller_->getParameterInfo(static_cast<vst3::int32>(i), &out[i]);
  }
  return out;
}

std::optional<std::string> PluginInstance::text(vst3::ParamID id,
                                                vst3::ParamValue normalized) const {
  vst3::String128 buffer{};
  if (controller_->getParamStringByValue(id, normalized, buffer) != vst3::kResultOk) {
    return std::nullopt;
  }
  // The buffer's full size bounds the conversion, even if the plug-in fills it without a
  // terminator.
  return utf8Of(buffer, std::size(buffer));
}

std::optional<vst3::ParamValue> PluginInstance::valueOfText(vst3::ParamID id,
                                                            const std::string& text) const {
  std::u16string units = utf16Of(text);
  // Lies outside the normalized range 0 to 1, so an accepted call that wrote no value can be told
  // from a real result.
  vst3::ParamValue value = -1.0;
  if (controller_->getParamValueByString(id, units.data(), &value) != vst3::kResultOk) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<std::uint8_t>> PluginInstance::state() const {
  MemoryStream stream;
  if (component_->getState(&stream) != vst3::kResultOk) return std::nullopt;
  return stream.bytes();
}

vst3::tresult PluginInstance::restore(const std::vector<std::uint8_t>& bytes) {
  MemoryStream stream(bytes);
  const vst3::tresult answer = component_->setState(&stream);
  if (answer == vst3::kResultOk) {
    // setState has moved the position while reading; without the rewind the controller would start
    // where the component stopped.
    stream.rewind();
    controller_->setComponentState(&stream);
  }
  return answer;
}

std::vector<vst3::uint32> PluginInstance::release(const ReleaseOrder& order, bool keepHandler) {
  // Set first, so that the destructor does not tear down a second time.
  released_ = true;
  std::vector<vst3::uint32> answers;
  if (controller_ != nullptr) {
    if (!keepHandler) controller_->setComponentHandler(nullptr);
    controller_->terminate();
  }
  // With a single object, the controller's terminate has already reached the component.
  if (component_ != nullptr && !single_) component_->terminate();
  // The entries follow the order of the Reference enum, which is what makes held[r] valid. Null
  // references add no answer, so the result may be shorter than the order.
  vst3::FUnknown* held[kReferences] = {component_, processor_, controller_, units_};
  for (const Reference r : order) {
    if (held[r] != nullptr) answers.push_back(held[r]->release());
    // A reference named twice is released once. The order should name each one, because the
    // pointers are dropped below either way.
    held[r] = nullptr;
  }
  component_ = nullptr;
  processor_ = nullptr;
  controller_ = nullptr;
  units_ = nullptr;
  return answers;
}

}  // namespace zqlvst3hosting
