// The plug-in record's callbacks: each checks its arguments and the
// instance's stage, forwards once, and lets nothing throw out. Main-thread
// calls on another thread, or in the wrong stage, are refused and logged;
// audio-thread calls are refused silently, since they may not call the host.
#include "clap/PluginCallbacks.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace zql::clap {
namespace {

// Processing is a sub-state of being active, so deactivate and reset are accepted in both stages.
bool isActive(Stage stage) { return stage == Stage::Active || stage == Stage::Processing; }

bool validActivation(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames) {
  // Block lengths travel on as signed 32-bit frame counts, hence the ceiling of 2147483647.
  constexpr auto kMostFrames = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  // A range of 32 to 512 frames passes; 0 to 512 and 513 to 512 are refused, as is a NaN or
  // infinite sample rate.
  return std::isfinite(sampleRate) && sampleRate > 0.0 && minFrames >= 1 &&
         minFrames <= maxFrames && maxFrames <= kMostFrames;
}

bool init(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || instance->stage() != Stage::Created) return false;
  try {
    instance->init();
    // An exception must not travel through the C function pointer into the host, so a throw
    // becomes false.
    return true;
  } catch (...) {
    return false;
  }
}

void destroy(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr) return;
  // Logged before the delete, since it needs the instance. The instance is deleted in either case.
  if (isActive(instance->stage())) instance->complain("destroy while active");
  delete instance;
}

bool activate(const Plugin* plugin, double sampleRate, std::uint32_t minFrames,
              std::uint32_t maxFrames) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr) return false;
  // Asking for Initialised also refuses a second activate while the instance is already active.
  if (instance->stage() != Stage::Initialised || !instance->onMainThread() ||
      !validActivation(sampleRate, minFrames, maxFrames)) {
    instance->complain("activate: not initialised and inactive, not the main thread, or bad sizes");
    return false;
  }
  try {
    // The lower frame limit is only checked; the instance gets the rate and the largest block.
    instance->activate(sampleRate, maxFrames);
    return true;
  } catch (...) {
    return false;
  }
}

void deactivate(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr) return;
  if (!isActive(instance->stage()) || !instance->onMainThread()) {
    instance->complain("deactivate: not active, or not the main thread");
    return;
  }
  // Accepted from Processing too, so the host need not have called stop_processing first.
  instance->deactivate();
}

bool startProcessing(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || instance->stage() != Stage::Active) return false;
  // Reached from Active only, so a repeated start is answered false.
  instance->startProcessing();
  return true;
}

void stopProcessing(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  // In any other stage the call does nothing.
  if (instance != nullptr && instance->stage() == Stage::Processing) instance->stopProcessing();
}

void reset(const Plugin* plugin) {
  Instance* instance = instanceOf(plugin);
  if (instance != nullptr && isActive(instance->stage())) instance->reset();
}

std::int32_t process(const Plugin* plugin, const Process* block) {
  Instance* instance = instanceOf(plugin);
  // A host that has activated but not yet started processing gets an error status and no audio is
  // run.
  if (instance == nullptr || block == nullptr || instance->stage() != Stage::Processing) {
    return kProcessError;
  }
  try {
    return instance->process(*block);
  } catch (...) {
    return kProcessError;
  }
}

const void* getExtension(const Plugin* plugin, const char* id) {
  // The stage is not looked at, so extensions can be asked for even before init.
  if (instanceOf(plugin) == nullptr || id == nullptr) return nullptr;
  return pluginExtension(id);
}

// Nothing is asked of the main thread.
void onMainThread(const Plugin*) {}

}  // namespace

// Fills the function pointers only; desc and plugin_data remain for the caller to set.
void setCallbacks(Plugin& record) {
  record.init = init;
  record.destroy = destroy;
  record.activate = activate;
  record.deactivate = deactivate;
  record.start_processing = startProcessing;
  record.stop_processing = stopProcessing;
  record.reset = reset;
  record.process = process;
  record.get_extension = getExtension;
  record.on_main_thread = onMainThread;
}

}  // namespace zql::clap
