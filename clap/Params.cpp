// The params extension: the declaration's parameters by index, their values
// and texts, and the flush that runs while no block does.
#include <cmath>

#include "clap/Extensions.h"
#include "clap/Instance.h"
#include "clap/ParameterDescription.h"
#include "framework/TextCopy.h"

namespace zql::clap {
namespace {

// The instance when the id names one of its parameters.
Instance* owning(const Plugin* plugin, Id id) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || id >= instance->plugin().parameters.size()) return nullptr;
  return instance;
}

std::uint32_t count(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  return instance != nullptr ? static_cast<std::uint32_t>(instance->plugin().parameters.size()) : 0;
}

bool getInfo(const Plugin* plugin, std::uint32_t index, ParamInfo* info) {
  Instance* instance = owning(plugin, index);
  if (instance == nullptr || info == nullptr) return false;
  describeParameter(instance->plugin().parameters[index], index, *info);
  return true;
}

// An output gives what the host was last told, so that the answer agrees
// with the events it had; an input its value now.
bool getValue(const Plugin* plugin, Id id, double* value) {
  Instance* instance = owning(plugin, id);
  if (instance == nullptr || value == nullptr) return false;
  zql::Plugin& p = instance->plugin();
  *value = p.parameters[id].output ? instance->reportedValue(id)
                                   : p.getParameterPlain(static_cast<std::int32_t>(id));
  return true;
}

bool valueToText(const Plugin* plugin, Id id, double value, char* out, std::uint32_t capacity) {
  Instance* instance = owning(plugin, id);
  if (instance == nullptr || out == nullptr || capacity < 2 || !std::isfinite(value)) return false;
  try {
    copyText(out, capacity, parameterText(instance->plugin(), id, value).c_str());
    return true;
  } catch (...) {
    return false;
  }
}

bool textToValue(const Plugin* plugin, Id id, const char* text, double* value) {
  Instance* instance = owning(plugin, id);
  if (instance == nullptr || text == nullptr || value == nullptr) return false;
  return parameterValue(instance->plugin().parameters[id], text, *value);
}

// The host never calls it during process, so it may touch what process does.
void flush(const Plugin* plugin, const InputEvents* in, const OutputEvents* out) {
  Instance* instance = instanceOf(plugin);
  if (instance != nullptr && instance->stage() != Stage::Created) instance->flush(in, out);
}

}  // namespace

const PluginParams kParamsExtension{count, getInfo, getValue, valueToText, textToValue, flush};

}  // namespace zql::clap
