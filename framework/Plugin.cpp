#include "framework/Plugin.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zql {
namespace {

constexpr std::uint8_t kMpeActiveBit = 0x01;
constexpr std::uint8_t kProtectBit = 0x02;
constexpr float kToggleOn = 0.5f;

}  // namespace

Plugin::Plugin() = default;

Plugin::Plugin(const PluginDeclaration& declaration)
    : PluginTraits(declaration), programs(declaration.programs) {
  for (const ParameterInfo& info : declaration.parameters) addParameter(info);
}

Plugin::~Plugin() = default;

void Plugin::prepare(std::int32_t, double) {}
void Plugin::reset() {}
float Plugin::outputGain() { return 1.0f; }
float Plugin::outputValue(std::int32_t index) { return getParameterPlain(index); }
void Plugin::parameterChanged(std::uint32_t, float) {}
void Plugin::saveExtraState(std::vector<std::uint8_t>&) {}
void Plugin::loadExtraState(const std::uint8_t*, std::size_t) {}
bool Plugin::formatParameter(std::uint32_t, std::string&, float) { return false; }

std::int32_t Plugin::addParameter(const ParameterInfo& info) {
  const float start = clamp01(info.toNormalized(info.defaultValue));
  auto cell = std::make_unique<std::atomic<float>>(std::isnan(start) ? 0.0f : start);
  parameters.push_back(info);
  try {
    values.push_back(std::move(cell));
  } catch (...) {
    parameters.pop_back();
    throw;
  }
  return numParameters() - 1;
}

void Plugin::addProgram(const char* programName, std::vector<float>&& programValues) {
  programs.push_back(Program{programName != nullptr ? programName : "", std::move(programValues)});
}

float Plugin::getParameterNormalized(std::int32_t index) const {
  if (!isValidParameter(index)) return 0.0f;
  return values[index]->load(std::memory_order_relaxed);
}

void Plugin::setParameterNormalized(std::int32_t index, float value) {
  storeNormalized(index, clamp01(value));
}

float Plugin::getParameterPlain(std::int32_t index) const {
  if (!isValidParameter(index)) return 0.0f;
  return parameters[index].toPlain(values[index]->load(std::memory_order_relaxed));
}

void Plugin::setParameterPlain(std::int32_t index, float plain) {
  if (!isValidParameter(index) || std::isnan(plain)) return;
  storeNormalized(index, clamp01(parameters[index].toNormalized(plain)));
}

void Plugin::setParameterPlainNotify(std::int32_t index, float plain) {
  if (!isValidParameter(index) || std::isnan(plain)) return;
  if (getParameterPlain(index) == plain) return;
  const float normalized = clamp01(parameters[index].toNormalized(plain));
  if (std::isnan(normalized)) return;
  storeNormalized(index, normalized);
  notifyAutomate(index, normalized);
}

std::string Plugin::displayText(std::int32_t index) {
  if (!isValidParameter(index)) return {};
  return valueText(index, getParameterPlain(index));
}

std::string Plugin::valueText(std::int32_t index, float plain) {
  std::string text;
  if (formatParameter(static_cast<std::uint32_t>(index), text, plain)) return text;
  return parameters[index].format(plain);
}

void Plugin::setProgram(std::int32_t index) {
  if (index < 0 || index >= numPrograms()) return;
  const std::uint8_t mask = protectionMask();
  currentProgram.store(index, std::memory_order_relaxed);
  const Program& program = programs[index];
  const std::int32_t count =
      std::min(numParameters(), static_cast<std::int32_t>(program.values.size()));
  for (std::int32_t i = 0; i < count; ++i) {
    if (isProtected(i, mask)) continue;
    const float plain = program.values[i];
    if (std::isnan(plain)) continue;
    const float normalized = clamp01(parameters[i].toNormalized(plain));
    if (std::isnan(normalized)) continue;
    const float old = values[i]->load(std::memory_order_relaxed);
    storeNormalized(i, normalized);
    if (values[i]->load(std::memory_order_relaxed) != old) notifyAutomate(i, normalized);
  }
  resetPending.store(true, std::memory_order_release);
  notifyUpdateDisplay();
}

MpeSettings Plugin::getMpeSettings() const {
  MpeSettings settings;
  if (mpeEnabledParam == -1) return settings;
  settings.enabled = getParameterPlain(mpeEnabledParam) >= kToggleOn;
  settings.zone = std::lroundf(getParameterPlain(mpeZoneParam)) == 1 ? 1 : 0;
  settings.memberChannels =
      static_cast<std::int32_t>(std::lroundf(getParameterPlain(mpeMemberChannelsParam)));
  settings.pitchBendRange =
      static_cast<std::int32_t>(std::lroundf(getParameterPlain(mpePitchBendRangeParam)));
  return settings;
}

void Plugin::setMpeSettings(const MpeSettings& settings) {
  if (mpeEnabledParam == -1) return;
  setParameterPlainNotify(mpeEnabledParam, settings.enabled ? 1.0f : 0.0f);
  setParameterPlainNotify(mpeZoneParam, settings.zone == 1 ? 1.0f : 0.0f);
  setParameterPlainNotify(
      mpeMemberChannelsParam,
      static_cast<float>(
          std::clamp(settings.memberChannels, kMinMpeMemberChannels, kMaxMpeMemberChannels)));
  setParameterPlainNotify(
      mpePitchBendRangeParam,
      static_cast<float>(
          std::clamp(settings.pitchBendRange, kMinMpePitchBendRange, kMaxMpePitchBendRange)));
}

void Plugin::notifyAutomate(std::int32_t index, float normalized) const {
  if (HostNotifier* attached = notifier.load(std::memory_order_acquire)) {
    attached->automate(index, normalized);
  }
}

void Plugin::notifyUpdateDisplay() const {
  if (HostNotifier* attached = notifier.load(std::memory_order_acquire)) attached->updateDisplay();
}

std::uint8_t Plugin::protectionMask() const {
  if (mpeEnabledParam == -1) return 0;
  std::uint8_t mask = 0;
  if (getParameterPlain(mpeActiveParam) >= kToggleOn) mask |= kMpeActiveBit;
  if (getParameterPlain(protectParam) >= kToggleOn) mask |= kProtectBit;
  return mask;
}

bool Plugin::isProtected(std::int32_t index, std::uint8_t mask) const {
  if (mask == 0 || index < 0 || static_cast<std::size_t>(index) >= protectMask.size()) {
    return false;
  }
  return (protectMask[static_cast<std::size_t>(index)] & mask) != 0;
}

void Plugin::storeNormalized(std::int32_t index, float normalized) {
  if (!isValidParameter(index) || std::isnan(normalized)) return;
  const float stored = clamp01(normalized);
  values[index]->store(stored, std::memory_order_relaxed);
  parameterChanged(static_cast<std::uint32_t>(index), parameters[index].toPlain(stored));
}

}  // namespace zql
