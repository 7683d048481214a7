/*
 * Ties one plug-in object to the record a CLAP host holds and moves it through its lifecycle.
 * Construction makes the plug-in and seeds the reported values, init fetches the host's
 * extensions, and activate prepares and starts the plug-in. Each transition stores the new stage
 * atomically, so other threads can read it. The notifier is told separately whether blocks run,
 * because that decides if a changed value asks for a flush.
 */
#include "clap/Instance.h"

#include <stdexcept>

#include "clap/ParameterDescription.h"
#include "clap/PluginCallbacks.h"
#include "framework/BlockRunner.h"

namespace zql::clap {
namespace {

// Throws for a null maker as well as a null result, because the constructor's later initialisers
// already dereference the plug-in.
zql::Plugin* made(PluginMaker make) {
  zql::Plugin* plugin = make != nullptr ? make() : nullptr;
  if (plugin == nullptr) throw std::runtime_error("no plug-in");
  return plugin;
}

template <typename Extension>
const Extension* hostExtension(const Host* host, const char* id) {
  if (host->get_extension == nullptr) return nullptr;
  return static_cast<const Extension*>(host->get_extension(host, id));
}

}  // namespace

Instance::Instance(const Host* host, const PluginDescriptor* descriptor, PluginMaker make)
    : host_(host),
      notifier_(host),
      plugin_(made(make)),
      reported_(plugin_->parameters.size()),
      inputs_(static_cast<std::size_t>(plugin_->numInputs), nullptr),
      outputs_(static_cast<std::size_t>(plugin_->numOutputs), nullptr) {
  record_.desc = descriptor;
  // This pointer is how instanceOf gets from the host's record back to the instance.
  record_.plugin_data = this;
  setCallbacks(record_);
  // What a host reads before any block or flush: the values as they are.
  for (std::int32_t i = 0; i < plugin_->numParameters(); ++i) {
    // Outputs have no block behind them yet, so they start from their idle value instead of the
    // stored parameter.
    const auto index = static_cast<std::uint32_t>(i);
    reported_[index].store(plugin_->parameters[index].output ? idleOutputValue(*plugin_, index)
                                                             : plugin_->getParameterPlain(i));
  }
  // Published last, once the record and the reported values are filled in.
  plugin_->notifier.store(&notifier_, std::memory_order_release);
}

Instance::~Instance() = default;

void Instance::init() {
  log_ = hostExtension<HostLog>(host_, kExtLog);
  threadCheck_ = hostExtension<HostThreadCheck>(host_, kExtThreadCheck);
  params_ = hostExtension<HostParams>(host_, kExtParams);
  presetLoad_ = hostExtension<HostPresetLoad>(host_, kExtPresetLoad);
  // A host may know the preset-load extension by its compat id only.
  if (presetLoad_ == nullptr)
    presetLoad_ = hostExtension<HostPresetLoad>(host_, kExtPresetLoadCompat);
  notifier_.attach(params_);
  stage_.store(Stage::Initialised, std::memory_order_release);
}

void Instance::activate(double sampleRate, std::uint32_t maxFrames) {
  plugin_->sampleRate = sampleRate;
  plugin_->maxBlockSize = static_cast<std::int32_t>(maxFrames);
  preparePlugin(*plugin_, plugin_->maxBlockSize);
  // Its first block starts from the values set since (a state, its own events).
  startPlugin(*plugin_);
  stage_.store(Stage::Active, std::memory_order_release);
}

// Some hosts deactivate while still processing, with no stop before.
void Instance::deactivate() {
  // Without this the notifier would still believe that blocks run and would hold back its flush
  // requests.
  notifier_.setProcessing(false);
  stage_.store(Stage::Initialised, std::memory_order_release);
}

void Instance::startProcessing() {
  notifier_.setProcessing(true);
  stage_.store(Stage::Processing, std::memory_order_release);
}

void Instance::stopProcessing() {
  stage_.store(Stage::Active, std::memory_order_release);
  notifier_.setProcessing(false);
}

// Raises a flag only, so the call itself neither waits nor touches the plug-in's processing state.
void Instance::reset() { plugin_->resetPending.store(true, std::memory_order_release); }

bool Instance::onMainThread() const {
  if (threadCheck_ == nullptr || threadCheck_->is_main_thread == nullptr) return true;
  return threadCheck_->is_main_thread(host_);
}

void Instance::complain(const char* message) const {
  // Before init there is no log, and the message is dropped.
  if (log_ != nullptr && log_->log != nullptr) log_->log(host_, kLogHostMisbehaving, message);
}

void Instance::valuesChangedByPlugin() const {
  if (params_ != nullptr && params_->rescan != nullptr) params_->rescan(host_, kParamRescanValues);
}

double Instance::reportedValue(std::uint32_t index) const {
  // An index past the last parameter reads as 0 instead of beyond the vector.
  return index < reported_.size() ? reported_[index].load(std::memory_order_relaxed) : 0.0;
}

}  // namespace zql::clap
