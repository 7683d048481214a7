// One CLAP instance: the plug-in record the host holds, the plug-in behind
// it, the host's extensions and the lifecycle state CLAP defines.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "clap/ClapHostNotifier.h"
#include "clap/abi/ClapInterface.h"
#include "framework/Plugin.h"

namespace zql::clap {

using PluginMaker = zql::Plugin* (*)();

enum class Stage { Created, Initialised, Active, Processing };

class Instance {
 public:
  // Makes the plug-in; throws on failure. Calls nothing of the host.
  Instance(const Host* host, const PluginDescriptor* descriptor, PluginMaker make);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const Plugin* record() const { return &record_; }
  zql::Plugin& plugin() { return *plugin_; }
  Stage stage() const { return stage_.load(std::memory_order_acquire); }

  // Main thread: looks the host's extensions up.
  void init();
  // Main thread, inactive: prepares the plug-in for blocks of up to maxFrames.
  void activate(double sampleRate, std::uint32_t maxFrames);
  // Main thread, active (processing or not).
  void deactivate();
  // Audio thread.
  void startProcessing();
  void stopProcessing();
  // Audio thread, active: the plug-in resets before its next block.
  void reset();
  // Audio thread, processing.
  std::int32_t process(const Process& process);
  // Audio thread if active, else main; never during process.
  void flush(const InputEvents* in, const OutputEvents* out);

  // The host's answer, or true when it offers no thread check.
  bool onMainThread() const;
  // Tells the host (when it takes a log) how it misused the plug-in. Main thread.
  void complain(const char* message) const;
  // Main thread: after a change that did not come from the host.
  void valuesChangedByPlugin() const;
  const HostPresetLoad* hostPresetLoad() const { return presetLoad_; }
  const Host* host() const { return host_; }

  // The value the host was last told for each parameter; read on any thread.
  double reportedValue(std::uint32_t index) const;
  // An output's value now: after the last block while active, from the
  // current values while inactive (main thread then, and it allocates).
  double outputValue(std::uint32_t index);

 private:
  void applyEvents(const InputEvents* in);
  void reportValues(const OutputEvents* out);

  Plugin record_{};
  const Host* host_;
  // Outlives the plug-in, whose threads may still notify while it ends.
  ClapHostNotifier notifier_;
  std::unique_ptr<zql::Plugin> plugin_;
  std::atomic<Stage> stage_{Stage::Created};
  const HostLog* log_ = nullptr;
  const HostThreadCheck* threadCheck_ = nullptr;
  const HostParams* params_ = nullptr;
  const HostPresetLoad* presetLoad_ = nullptr;
  // Sized at construction: process allocates nothing.
  std::vector<std::atomic<double>> reported_;
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
};

inline Instance* instanceOf(const Plugin* plugin) {
  return plugin != nullptr ? static_cast<Instance*>(plugin->plugin_data) : nullptr;
}

}  // namespace zql::clap
