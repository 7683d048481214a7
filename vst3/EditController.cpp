// The edit controller: parameters, their texts and values, the handler.
#include <cmath>
#include <new>
#include <string>

#include "vst3/ParameterTable.h"
#include "vst3/ParameterTexts.h"
#include "vst3/SingleComponent.h"
#include "vst3/Utf16.h"

namespace zql::vst3 {

// The component's state is this object's own: setState has loaded it.
tresult SingleComponent::setComponentState(IBStream* state) {
  return state != nullptr ? kResultOk : kInvalidArgument;
}

int32 SingleComponent::getParameterCount() { return parameterCount(*plugin_); }

tresult SingleComponent::getParameterInfo(int32 paramIndex, ParameterInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  return describeParameter(*plugin_, paramIndex, *info) ? kResultOk : kInvalidArgument;
}

// The caller's buffer must hold kString128Units UTF-16 units, the limit given to the copy.
tresult SingleComponent::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                               char16* string) {
  if (string == nullptr) return kInvalidArgument;
  // Building the text may allocate and throw. No exception may cross the interface to the host, so
  // each becomes a result code.
  try {
    std::string text;
    if (!parameterText(*plugin_, id, valueNormalized, text)) return kInvalidArgument;
    copyUtf16(string, kString128Units, text.c_str());
    return kResultOk;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
}

tresult SingleComponent::getParamValueByString(ParamID id, char16* string,
                                               ParamValue* valueNormalized) {
  if (string == nullptr || valueNormalized == nullptr) return kInvalidArgument;
  try {
    // The result goes to a local first, so the host's value is left untouched when the text is
    // refused.
    ParamValue value = 0.0;
    if (!parameterValueOfText(*plugin_, id, toUtf8(string, kString128Units).c_str(), value)) {
      return kResultFalse;
    }
    *valueNormalized = value;
    return kResultOk;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
}

ParamValue SingleComponent::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  return toPlain(*plugin_, id, valueNormalized);
}

ParamValue SingleComponent::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return toNormalized(*plugin_, id, plainValue);
}

// An input gives its live value. An output gives the value last sent by reportOutputs, so a host
// that asks here and one that reads the output changes see the same number. An unknown id gives 0.
ParamValue SingleComponent::getParamNormalized(ParamID id) {
  const std::int32_t index = declaredIndexOf(*plugin_, id);
  if (index >= 0) {
    if (!plugin_->parameters[static_cast<std::size_t>(index)].output) {
      return plugin_->getParameterNormalized(index);
    }
    const ParamValue reported =
        reported_[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    // NaN marks an output with nothing reported since construction or the last activation; the
    // plug-in's own value stands in for it.
    return std::isnan(reported) ? plugin_->getParameterNormalized(index) : reported;
  }
  if (id == kProgramChangeId && hasProgramChange(*plugin_)) {
    return programNormalized(*plugin_, plugin_->currentProgram.load(std::memory_order_relaxed));
  }
  return 0.0;
}

// Outputs are the plug-in's to write: a value the host sends back changes nothing.
tresult SingleComponent::setParamNormalized(ParamID id, ParamValue value) {
  if (!isKnownParameter(*plugin_, id)) return kInvalidArgument;
  // Refused before it can be stored: NaN differs even from itself, so the compare below would
  // never recognise it as a repeat.
  if (std::isnan(value)) return kInvalidArgument;
  const std::int32_t index = declaredIndexOf(*plugin_, id);
  if (index >= 0) {
    if (plugin_->parameters[static_cast<std::size_t>(index)].output) return kResultFalse;
    plugin_->setParameterNormalized(index, static_cast<float>(value));
    return kResultOk;
  }
  // Only the program change gets here, being known but not declared. Repeating the last value
  // loads nothing, which keeps parameter edits made since that load.
  if (value == controllerProgram_.load(std::memory_order_relaxed)) return kResultOk;
  controllerProgram_.store(value, std::memory_order_relaxed);
  // Clears what applyInputChanges remembers, as its last program is no longer the one loaded last.
  processorProgram_.store(kNoProgram, std::memory_order_relaxed);
  try {
    plugin_->setProgram(programAt(*plugin_, value));
  } catch (...) {
    return kInternalError;
  }
  return kResultOk;
}

// The handler is held by a reference that the destructor gives back. The new one is retained
// before the old one is released, and setting the same handler again leaves its count alone.
tresult SingleComponent::setComponentHandler(IComponentHandler* handler) {
  if (handler == handler_) return kResultOk;
  if (handler != nullptr) handler->addRef();
  if (handler_ != nullptr) handler_->release();
  handler_ = handler;
  return kResultOk;
}

// Null tells the host that there is no editor view.
IPlugView* SingleComponent::createView(FIDString) { return nullptr; }

}  // namespace zql::vst3
