/*
 * Loads a CLAP plug-in library, drives one plug-in from it and logs the calls the plug-in makes
 * back. Control runs from load through attach and create to activate, startProcessing and process;
 * unload takes it all down in reverse. Thread roles are simulated: a thread-local pointer marks
 * the current thread as the audio thread for the length of a call, and note checks callbacks
 * against it. A failed load, attach or create leaves its reason in error_.
 */
#include "tools/claphosting/ClapHost.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <utility>

#include "tools/claphosting/HostRecord.h"

namespace zqlclaphosting {
namespace {

// The Host whose audio-thread call runs on this thread, if any.
thread_local const Host* audioRole = nullptr;

// Gives the current thread the audio role for one scope. The previous role is put back at the end,
// so a call nested inside another host's audio call does not wipe the outer role.
class AudioRole {
 public:
  explicit AudioRole(const Host* host) : outer_(audioRole) { audioRole = host; }
  ~AudioRole() { audioRole = outer_; }
  AudioRole(const AudioRole&) = delete;
  AudioRole& operator=(const AudioRole&) = delete;

 private:
  const Host* outer_;
};

constexpr std::uint32_t kStereo = 2;

}  // namespace

// The thread that constructs the Host counts as its main thread from then on.
Host::Host(HostSettings settings)
    : settings_(std::move(settings)), mainThread_(std::this_thread::get_id()) {
  record_ = makeHostRecord(*this, settings_.version);
  // Stands in when a caller passes no output list: the plug-in still gets a valid list, but its
  // events are refused.
  refusingList_.setAccepting(false);
}

Host::~Host() { unload(); }

bool Host::isAudioThread() const { return audioRole == this; }

// One call can carry both roles. A callback during process on the constructing thread has main and
// audio true, so it is logged as coming from the audio thread but not as off the main thread.
void Host::note(const std::string& name, bool mainThreadOnly) {
  const bool main = isMainThread();
  const bool audio = isAudioThread();
  calls_.record({name, std::this_thread::get_id(), main, audio});
  if (creating_) calls_.violation(name + " inside create_plugin");
  if (audio) calls_.violation(name + " from the audio thread");
  if (mainThreadOnly && !main) calls_.violation(name + " off the main thread");
}

bool Host::load(const std::string& path) {
  unload();
  error_.clear();
  // RTLD_NOW resolves the library's functions here, so a missing one fails the load and not a
  // later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    // dlerror may return null, and a std::string must not be assigned from a null pointer.
    const char* reason = dlerror();
    error_ = reason != nullptr ? reason : "dlopen failed";
    return false;
  }
  const auto* entry = static_cast<const clap::PluginEntry*>(dlsym(library_, clap::kEntrySymbol));
  if (entry == nullptr) {
    error_ = "no clap_entry";
    unload();
    return false;
  }
  return attach(entry, path);
}

bool Host::attach(const clap::PluginEntry* entry, const std::string& path) {
  entry_ = entry;
  // The version is checked before init is read or called, since an incompatible entry may not have
  // the layout expected here.
  if (!clap::versionIsCompatible(entry_->clap_version) || entry_->init == nullptr ||
      !entry_->init(path.c_str())) {
    error_ = "clap_entry refused to start";
    unload();
    return false;
  }
  // From here on unload owes the entry a deinit. A refused init returns before this point and gets
  // none, while a missing factory below does.
  entryReady_ = true;
  factory_ = static_cast<const clap::PluginFactory*>(entry_->get_factory(clap::kPluginFactoryId));
  if (factory_ == nullptr) {
    error_ = "no plug-in factory";
    unload();
    return false;
  }
  return true;
}

const clap::PluginDescriptor* Host::descriptor() const {
  if (factory_ == nullptr || factory_->get_plugin_count(factory_) == 0) return nullptr;
  return factory_->get_plugin_descriptor(factory_, 0);
}

bool Host::create(const char* id) {
  destroy();
  const clap::PluginDescriptor* d = descriptor();
  // A null id means the first plug-in the factory lists.
  if (id == nullptr && d != nullptr) id = d->id;
  if (factory_ == nullptr || id == nullptr) {
    error_ = "no plug-in to create";
    return false;
  }
  // Raised for create_plugin alone, where note reports any callback as a violation. It is lowered
  // before init, during which the plug-in may call the host.
  creating_ = true;
  plugin_ = factory_->create_plugin(factory_, &record_, id);
  creating_ = false;
  if (plugin_ == nullptr) {
    error_ = std::string("create_plugin refused ") + id;
    return false;
  }
  if (!plugin_->init(plugin_)) {
    error_ = "plugin.init failed";
    // A plug-in whose init failed is still destroyed, directly, as it was never activated.
    plugin_->destroy(plugin_);
    plugin_ = nullptr;
    return false;
  }
  return true;
}

// Stops processing, then deactivates, then destroys: the order CLAP demands. Without a plug-in it
// does nothing.
void Host::destroy() {
  if (plugin_ == nullptr) return;
  if (processing_) stopProcessing();
  if (active_) deactivate();
  plugin_->destroy(plugin_);
  plugin_ = nullptr;
}

// destroy and deinit run code inside the library, so both come before dlclose. The pointers are
// cleared because they point into it, which also makes a second unload harmless.
void Host::unload() {
  destroy();
  if (entryReady_) entry_->deinit();
  entryReady_ = false;
  entry_ = nullptr;
  factory_ = nullptr;
  if (library_ != nullptr) dlclose(library_);
  library_ = nullptr;
}

std::vector<clap::AudioPortInfo> Host::audioPorts(bool input) const {
  std::vector<clap::AudioPortInfo> ports;
  const auto* ext = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
  if (ext == nullptr) return ports;
  const std::uint32_t count = ext->count(plugin_, input);
  for (std::uint32_t i = 0; i < count; ++i) {
    clap::AudioPortInfo info{};
    // A port the plug-in fails to describe is left out, so the result can be shorter than its
    // count.
    if (ext->get(plugin_, i, input, &info)) ports.push_back(info);
  }
  return ports;
}

std::uint32_t Host::paramCount() const {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  return params != nullptr ? params->count(plugin_) : 0;
}

std::optional<clap::ParamInfo> Host::paramInfo(std::uint32_t index) const {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  clap::ParamInfo info{};
  if (params == nullptr || !params->get_info(plugin_, index, &info)) return std::nullopt;
  return info;
}

std::optional<double> Host::paramValue(clap::Id id) const {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  double value = 0.0;
  if (params == nullptr || !params->get_value(plugin_, id, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> Host::valueToText(clap::Id id, double value,
                                             std::uint32_t capacity) const {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  // One byte larger than the plug-in is told, so the buffer ends in a zero even if all of capacity
  // is filled.
  std::vector<char> buffer(capacity + 1u, '\0');
  if (params == nullptr || !params->value_to_text(plugin_, id, value, buffer.data(), capacity)) {
    return std::nullopt;
  }
  // The terminator must lie within capacity. With capacity 4, the text "abcd" fills all four
  // bytes, none is found, and the result is nullopt instead of a text that ran over.
  if (std::memchr(buffer.data(), '\0', capacity) == nullptr) return std::nullopt;
  return std::string(buffer.data());
}

std::optional<double> Host::textToValue(clap::Id id, const char* text) const {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  double value = 0.0;
  if (params == nullptr || !params->text_to_value(plugin_, id, text, &value)) return std::nullopt;
  return value;
}

void Host::flush(const InputEventList* in, OutputEventList* out) {
  const auto* params = extension<clap::PluginParams>(clap::kExtParams);
  if (params == nullptr) return;
  const clap::InputEvents* events = (in != nullptr ? in : &noEvents_)->record();
  const clap::OutputEvents* outEvents = (out != nullptr ? out : &refusingList_)->record();
  // CLAP wants flush on the audio thread while the plug-in is active and on the main thread
  // otherwise, so the role is taken in the first case alone.
  if (active_) {
    const AudioRole role(this);
    params->flush(plugin_, events, outEvents);
  } else {
    params->flush(plugin_, events, outEvents);
  }
}

std::optional<std::vector<std::uint8_t>> Host::saveState(StreamShape shape) const {
  const auto* state = extension<clap::PluginState>(clap::kExtState);
  WriteStream stream(shape);
  // A failed save gives nullopt, and whatever was written before the failure is dropped.
  if (state == nullptr || !state->save(plugin_, stream.record())) return std::nullopt;
  return stream.bytes();
}

bool Host::loadState(const std::vector<std::uint8_t>& bytes, StreamShape shape) const {
  const auto* state = extension<clap::PluginState>(clap::kExtState);
  ReadStream stream(bytes, shape);
  return state != nullptr && state->load(plugin_, stream.record());
}

bool Host::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames) {
  if (plugin_ == nullptr) return false;
  inActivate_ = true;
  active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
  inActivate_ = false;
  // A refused activation keeps the old sample rate and steady time; a successful one starts the
  // time at 0 again.
  if (active_) {
    sampleRate_ = sampleRate;
    steadyTime_ = 0;
  }
  return active_;
}

// Clears processing_ without calling stop_processing, so stop first, as destroy does.
void Host::deactivate() {
  if (plugin_ == nullptr) return;
  plugin_->deactivate(plugin_);
  active_ = false;
  processing_ = false;
}

bool Host::startProcessing() {
  if (plugin_ == nullptr) return false;
  const AudioRole role(this);
  processing_ = plugin_->start_processing(plugin_);
  return processing_;
}

void Host::stopProcessing() {
  if (plugin_ == nullptr) return;
  const AudioRole role(this);
  plugin_->stop_processing(plugin_);
  processing_ = false;
}

void Host::reset() {
  if (plugin_ == nullptr) return;
  const AudioRole role(this);
  plugin_->reset(plugin_);
}

// startProcessing is not tried when activate fails. If it is the one to fail, the plug-in stays
// active until deactivate or destroy.
bool Host::start(double sampleRate, std::uint32_t maxFrames) {
  return activate(sampleRate, 1, maxFrames) && startProcessing();
}

std::int32_t Host::process(const StereoBlock& block) {
  if (plugin_ == nullptr) return clap::kProcessError;
  for (std::uint32_t c = 0; c < kStereo; ++c) {
    // Absent buffers become null channel pointers, while the port still announces two channels.
    inChannels_[c] = block.inputs != nullptr ? block.inputs[c] : nullptr;
    outChannels_[c] = block.outputs != nullptr ? block.outputs[c] : nullptr;
  }
  inPort_ = {inChannels_, nullptr, kStereo, 0, 0};
  outPort_ = {outChannels_, nullptr, kStereo, 0, 0};
  clap::Process process{};
  process.steady_time = steadyTime_;
  process.frames_count = block.frames;
  process.transport = block.transport;
  process.audio_inputs = &inPort_;
  process.audio_outputs = &outPort_;
  process.audio_inputs_count = 1;
  process.audio_outputs_count = 1;
  // The plug-in gets a list in both directions even when the block has none: an empty one in, a
  // refusing one out.
  process.in_events = (block.events != nullptr ? block.events : &noEvents_)->record();
  process.out_events = (block.outEvents != nullptr ? block.outEvents : &refusingList_)->record();
  const AudioRole role(this);
  const std::int32_t status = plugin_->process(plugin_, &process);
  // Counts the frames whatever the status: after two blocks of 256 the third starts at 512.
  steadyTime_ += block.frames;
  return status;
}

}  // namespace zqlclaphosting
