// Parameter values between host and plug-in: the host's PARAM_VALUE events
// in, every value that moved since the host was last told out.
#include <cmath>

#include "clap/Instance.h"
#include "clap/ParameterDescription.h"

namespace zql::clap {
namespace {

const EventParamValue* paramValue(const EventHeader* event) {
  if (event == nullptr || event->space_id != kCoreEventSpaceId || event->type != kEventParamValue ||
      event->size < sizeof(EventParamValue)) {
    return nullptr;
  }
  return reinterpret_cast<const EventParamValue*>(event);
}

}  // namespace

// Every value applies at the start of the block it comes with.
void Instance::applyEvents(const InputEvents* in) {
  if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
  const std::uint32_t count = in->size(in);
  for (std::uint32_t e = 0; e < count; ++e) {
    const EventParamValue* event = paramValue(in->get(in, e));
    if (event == nullptr || !std::isfinite(event->value)) continue;
    const auto index = static_cast<std::int32_t>(event->param_id);
    if (event->param_id >= reported_.size() || plugin_->parameters[event->param_id].output) {
      continue;
    }
    plugin_->setParameterPlain(index, static_cast<float>(event->value));
    // As stored, so that the value is not sent back.
    reported_[event->param_id].store(plugin_->getParameterPlain(index), std::memory_order_relaxed);
  }
}

double Instance::outputValue(std::uint32_t index) {
  if (stage() == Stage::Initialised) return idleOutputValue(*plugin_, index);
  return plugin_->outputValue(static_cast<std::int32_t>(index));
}

void Instance::reportValues(const OutputEvents* out) {
  if (out == nullptr || out->try_push == nullptr) return;
  for (std::int32_t i = 0; i < plugin_->numParameters(); ++i) {
    const auto index = static_cast<std::size_t>(i);
    const bool output = plugin_->parameters[index].output;
    const double value =
        output ? outputValue(static_cast<std::uint32_t>(i)) : plugin_->getParameterPlain(i);
    if (std::isnan(value) || value == reported_[index].load(std::memory_order_relaxed)) continue;
    EventParamValue event{};
    event.header = {sizeof(EventParamValue), 0, kCoreEventSpaceId, kEventParamValue, 0};
    event.param_id = static_cast<Id>(i);
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    if (out->try_push(out, &event.header)) {
      reported_[index].store(value, std::memory_order_relaxed);
    }
  }
}

void Instance::flush(const InputEvents* in, const OutputEvents* out) {
  applyEvents(in);
  reportValues(out);
}

}  // namespace zql::clap
