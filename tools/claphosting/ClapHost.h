// A small CLAP host: loads one .clap file, creates one instance of its
// plug-in with a host record of ours and drives it only through the
// plug-in record and its extensions. Every host callback is logged and
// checked against the thread rules (CallLog).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clap/abi/ClapInterface.h"
#include "tools/claphosting/CallLog.h"
#include "tools/claphosting/EventLists.h"
#include "tools/claphosting/Streams.h"

namespace zqlclaphosting {

namespace clap = zql::clap;

struct HostSettings {
  // false: get_extension answers null for everything, as a scanning host does.
  bool offerExtensions = true;
  clap::Version version = clap::kVersion;
};

// One block's audio as process takes it: one stereo port each way.
struct StereoBlock {
  float* const* inputs = nullptr;   // two channels
  float* const* outputs = nullptr;  // two channels; may be the inputs (in place)
  std::uint32_t frames = 0;
  const clap::EventTransport* transport = nullptr;
  const InputEventList* events = nullptr;  // null: an empty list
  OutputEventList* outEvents = nullptr;    // null: a list that refuses every push
};

class Host {
 public:
  explicit Host(HostSettings settings = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // dlopen, clap_entry, then attach. False, with error().
  bool load(const std::string& path);
  // An entry already in this program: entry.init(path), the plug-in factory.
  bool attach(const clap::PluginEntry* entry, const std::string& path);
  // create_plugin with the first descriptor's id (or `id`), then plugin.init.
  bool create(const char* id = nullptr);
  // Deactivates and destroys the instance, then entry.deinit and dlclose.
  void unload();
  // Destroys the instance only (deactivating it first when active).
  void destroy();

  const std::string& error() const { return error_; }
  const clap::PluginEntry* entry() const { return entry_; }
  const clap::PluginFactory* factory() const { return factory_; }
  const clap::PluginDescriptor* descriptor() const;
  const clap::Plugin* plugin() const { return plugin_; }
  const clap::Host* record() const { return &record_; }
  CallLog& calls() { return calls_; }
  HostSettings& settings() { return settings_; }

  template <typename Extension>
  const Extension* extension(const char* id) const {
    if (plugin_ == nullptr) return nullptr;
    return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
  }

  // audio-ports
  std::vector<clap::AudioPortInfo> audioPorts(bool input) const;

  // params
  std::uint32_t paramCount() const;
  std::optional<clap::ParamInfo> paramInfo(std::uint32_t index) const;
  std::optional<double> paramValue(clap::Id id) const;
  std::optional<std::string> valueToText(clap::Id id, double value,
                                         std::uint32_t capacity = clap::kNameSize) const;
  std::optional<double> textToValue(clap::Id id, const char* text) const;
  // On the audio thread's role while active, as the rules ask.
  void flush(const InputEventList* in, OutputEventList* out);

  // state
  std::optional<std::vector<std::uint8_t>> saveState(StreamShape shape = {}) const;
  bool loadState(const std::vector<std::uint8_t>& bytes, StreamShape shape = {}) const;

  // Lifecycle; each call as the host makes it, on the thread the rules name.
  bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  void reset();
  std::int32_t process(const StereoBlock& block);
  // activate, then start_processing.
  bool start(double sampleRate, std::uint32_t maxFrames);

  bool active() const { return active_; }
  bool processing() const { return processing_; }
  std::int64_t steadyTime() const { return steadyTime_; }
  double sampleRate() const { return sampleRate_; }

  // For the host record's callbacks.
  bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
  bool isAudioThread() const;
  bool creating() const { return creating_; }
  bool inActivate() const { return inActivate_; }
  // Records a callback and checks the rules common to all of them.
  void note(const std::string& name, bool mainThreadOnly);

 private:
  HostSettings settings_;
  clap::Host record_{};
  std::thread::id mainThread_;
  void* library_ = nullptr;
  const clap::PluginEntry* entry_ = nullptr;
  const clap::PluginFactory* factory_ = nullptr;
  const clap::Plugin* plugin_ = nullptr;
  bool entryReady_ = false;
  bool creating_ = false;
  bool inActivate_ = false;
  bool active_ = false;
  bool processing_ = false;
  double sampleRate_ = 0.0;
  std::int64_t steadyTime_ = 0;
  std::string error_;
  CallLog calls_;
  // Process's records, kept here so that a call allocates nothing.
  float* inChannels_[2] = {};
  float* outChannels_[2] = {};
  clap::AudioBuffer inPort_{};
  clap::AudioBuffer outPort_{};
  InputEventList noEvents_;
  OutputEventList refusingList_;
};

}  // namespace zqlclaphosting
