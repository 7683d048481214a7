// Reference counting, the interfaces handed out, and the component: buses,
// activation and state.
#include "vst3/SingleComponent.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "framework/BlockRunner.h"
#include "vst3/StateStream.h"
#include "vst3/Utf16.h"

namespace zql::vst3 {
namespace {

// NaN equals no value, so the first output value always counts as changed, and getParamNormalized
// can tell that nothing was reported.
constexpr ParamValue kNotReported = std::numeric_limits<ParamValue>::quiet_NaN();

Plugin* made(PluginFactory factory) {
  Plugin* plugin = factory != nullptr ? factory() : nullptr;
  // Throws because the constructor's next initialisers read the plug-in; createInstance turns the
  // exception into a result code.
  if (plugin == nullptr) throw std::runtime_error("no plug-in");
  return plugin;
}

// The caller casts to the exact interface first. Each interface base can have its own address
// inside the object, and the host uses the void pointer as that interface without converting it.
template <typename I>
tresult handOut(I* object, void** obj) {
  object->addRef();
  *obj = object;
  return kResultOk;
}

tresult failureOf(const std::bad_alloc&) { return kOutOfMemory; }

}  // namespace

// Members are initialised in the order the class declares them, so plugin_ must stay declared
// before the vectors that take their sizes from it.
SingleComponent::SingleComponent(PluginFactory factory)
    : plugin_(made(factory)),
      reported_(plugin_->parameters.size()),
      inputs_(static_cast<std::size_t>(plugin_->numInputs), nullptr),
      outputs_(static_cast<std::size_t>(plugin_->numOutputs), nullptr) {
  // The first block starts from the values it brings, setActive or not.
  plugin_->startPending = true;
  // Atomics cannot be copied, so the vector is built by size alone and filled here.
  for (auto& value : reported_) value.store(kNotReported, std::memory_order_relaxed);
  processorProgram_.store(kNoProgram, std::memory_order_relaxed);
  controllerProgram_.store(kNoProgram, std::memory_order_relaxed);
}

SingleComponent::~SingleComponent() {
  if (handler_ != nullptr) handler_->release();
}

tresult SingleComponent::queryInterface(const uint8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kInvalidArgument;
  // Several bases derive from FUnknown. Answering it through IComponent every time gives the host
  // one pointer by which to tell whether two interfaces belong to the same object.
  if (isInterface<FUnknown>(iid) || isInterface<IPluginBase>(iid) || isInterface<IComponent>(iid)) {
    return handOut(static_cast<IComponent*>(this), obj);
  }
  if (isInterface<IAudioProcessor>(iid)) return handOut(static_cast<IAudioProcessor*>(this), obj);
  if (isInterface<IEditController>(iid)) return handOut(static_cast<IEditController*>(this), obj);
  if (isInterface<IUnitInfo>(iid)) return handOut(static_cast<IUnitInfo*>(this), obj);
  if (isInterface<IProcessContextRequirements>(iid)) {
    return handOut(static_cast<IProcessContextRequirements*>(this), obj);
  }
  return kNoInterface;
}

uint32 SingleComponent::addRef() { return refs_.add(); }

uint32 SingleComponent::release() {
  // The count is kept in a local because no member may be read after the delete.
  const uint32 left = refs_.drop();
  if (left == 0) delete this;
  return left;
}

tresult SingleComponent::initialize(FUnknown*) { return kResultOk; }

tresult SingleComponent::terminate() { return kResultOk; }

// The controller is this object.
tresult SingleComponent::getControllerClassId(uint8*) { return kNotImplemented; }

tresult SingleComponent::setIoMode(IoMode) { return kNotImplemented; }

int32 SingleComponent::channelsOf(BusDirection dir) const {
  if (dir == kInput) return plugin_->numInputs;
  if (dir == kOutput) return plugin_->numOutputs;
  return 0;
}

bool SingleComponent::isAudioBus(MediaType type, BusDirection dir, int32 index) const {
  // Each direction has at most one audio bus, at index 0, and only if it has channels: with
  // numInputs 0 there are no input buses. Event buses do not exist.
  return type == kAudio && index == 0 && channelsOf(dir) > 0;
}

int32 SingleComponent::getBusCount(MediaType type, BusDirection dir) {
  return isAudioBus(type, dir, 0) ? 1 : 0;
}

tresult SingleComponent::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
  if (bus == nullptr || !isAudioBus(type, dir, index)) return kInvalidArgument;
  // Clears the record so that no field holds leftover bytes.
  std::memset(bus, 0, sizeof(*bus));
  bus->mediaType = type;
  bus->direction = dir;
  bus->channelCount = channelsOf(dir);
  copyText(bus->name, dir == kInput ? "Input" : "Output");
  bus->busType = kMain;
  bus->flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult SingleComponent::getRoutingInfo(RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

tresult SingleComponent::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
  // The bus state is accepted but not stored; processing works from the buffers each block brings.
  return isAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult SingleComponent::setActive(TBool state) {
  // Only activation does work; deactivating leaves the plug-in as it is.
  if (state == 0) return kResultOk;
  try {
    startPlugin(*plugin_);
  } catch (const std::bad_alloc& e) {
    return failureOf(e);
  } catch (...) {
    return kInternalError;
  }
  // Forgetting the reported values makes the next block send each output again, even an unchanged
  // one.
  for (auto& value : reported_) value.store(kNotReported, std::memory_order_relaxed);
  // Drops a program report still waiting from before the restart.
  programLoaded_ = false;
  return kResultOk;
}

tresult SingleComponent::setState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  try {
    std::vector<std::uint8_t> bytes;
    if (!readStream(*state, bytes)) return kResultFalse;
    // loadChunk signals success with 1; any other result is a refused state and leaves the
    // remembered program values as they were.
    if (plugin_->loadChunk(bytes.data(), bytes.size()) != 1) return kResultFalse;
    // The loaded state may differ from the program last chosen, so both paths forget it. A program
    // change with the same value as before then loads its program again.
    processorProgram_.store(kNoProgram, std::memory_order_relaxed);
    controllerProgram_.store(kNoProgram, std::memory_order_relaxed);
    return kResultOk;
  } catch (const std::bad_alloc& e) {
    return failureOf(e);
  } catch (...) {
    return kInternalError;
  }
}

tresult SingleComponent::getState(IBStream* state) {
  if (state == nullptr) return kInvalidArgument;
  try {
    // Writes the same kind of chunk that setState hands to loadChunk; a failed write gives
    // kResultFalse.
    return writeStream(*state, plugin_->buildChunk()) ? kResultOk : kResultFalse;
  } catch (const std::bad_alloc& e) {
    return failureOf(e);
  } catch (...) {
    return kInternalError;
  }
}

}  // namespace zql::vst3
