/*
 * Builds the record through which a plug-in calls back into its Host. Each callback finds the Host
 * through host_data and reports itself with note, which also checks the thread where the call is
 * bound to the main one. Rules that depend on the host's state, such as being active or inside
 * activate, are checked here and reported as violations. The plug-in reaches the extension tables
 * through getExtension.
 */
#include "tools/claphosting/HostRecord.h"

#include <cstring>
#include <string>

#include "tools/claphosting/ClapHost.h"

namespace zqlclaphosting {
namespace {

namespace clap = zql::clap;

// The record carries the Host's address, so the Host must outlive every use of the record.
Host& hostOf(const clap::Host* record) { return *static_cast<Host*>(record->host_data); }

// Main thread only: params, state, latency and audio-ports calls.
void mainThreadCall(const clap::Host* record, const char* name) { hostOf(record).note(name, true); }

void log(const clap::Host* record, std::int32_t severity, const char* message) {
  Host& host = hostOf(record);
  host.note("log", false);
  host.calls().log(severity, message != nullptr ? message : "(null)");
}
const clap::HostLog kLog{log};

bool isMainThread(const clap::Host* record) {
  // The query is logged before it is answered; false because either thread may ask.
  hostOf(record).note("thread-check.is_main_thread", false);
  return hostOf(record).isMainThread();
}
bool isAudioThread(const clap::Host* record) {
  hostOf(record).note("thread-check.is_audio_thread", false);
  return hostOf(record).isAudioThread();
}
const clap::HostThreadCheck kThreadCheck{isMainThread, isAudioThread};

void paramsRescan(const clap::Host* record, std::uint32_t flags) {
  mainThreadCall(record, "params.rescan");
  Host& host = hostOf(record);
  // Only the ALL bit is tied to activation; other flags raise no violation here.
  if ((flags & clap::kParamRescanAll) != 0 && host.active()) {
    host.calls().violation("params.rescan ALL while active");
  }
}
void paramsClear(const clap::Host* record, clap::Id, std::uint32_t) {
  mainThreadCall(record, "params.clear");
}
void requestFlush(const clap::Host* record) {
  Host& host = hostOf(record);
  // false, as this call is not bound to the main thread; the one thread barred from it is checked
  // below.
  host.note("params.request_flush", false);
  if (host.isAudioThread()) host.calls().violation("params.request_flush on the audio thread");
}
const clap::HostParams kParams{paramsRescan, paramsClear, requestFlush};

void markDirty(const clap::Host* record) { mainThreadCall(record, "state.mark_dirty"); }
const clap::HostState kState{markDirty};

void latencyChanged(const clap::Host* record) {
  mainThreadCall(record, "latency.changed");
  // Being on the main thread is not enough: the call must also come while activate is running.
  if (!hostOf(record).inActivate())
    hostOf(record).calls().violation("latency.changed outside activate");
}
const clap::HostLatency kLatency{latencyChanged};

bool rescanFlagSupported(const clap::Host* record, std::uint32_t) {
  mainThreadCall(record, "audio-ports.is_rescan_flag_supported");
  return false;
}
void portsRescan(const clap::Host* record, std::uint32_t) {
  mainThreadCall(record, "audio-ports.rescan");
}
const clap::HostAudioPorts kAudioPorts{rescanFlagSupported, portsRescan};

const void* getExtension(const clap::Host* record, const char* id) {
  Host& host = hostOf(record);
  const std::string name = id != nullptr ? id : "(null)";
  // Logged before any answer, so ids that get null show up as well.
  host.note("get_extension " + name, false);
  if (!host.settings().offerExtensions || id == nullptr) return nullptr;
  // Compares the text, since the plug-in's copy of an id has its own address.
  const auto is = [id](const char* known) { return std::strcmp(id, known) == 0; };
  if (is(clap::kExtLog)) return &kLog;
  if (is(clap::kExtThreadCheck)) return &kThreadCheck;
  if (is(clap::kExtParams)) return &kParams;
  if (is(clap::kExtState)) return &kState;
  if (is(clap::kExtLatency)) return &kLatency;
  if (is(clap::kExtAudioPorts)) return &kAudioPorts;
  return nullptr;
}

// These three just leave a log entry; nothing is restarted, processed or called back from inside
// the callback.
void requestRestart(const clap::Host* record) { hostOf(record).note("request_restart", false); }
void requestProcess(const clap::Host* record) { hostOf(record).note("request_process", false); }
void requestCallback(const clap::Host* record) { hostOf(record).note("request_callback", false); }

}  // namespace

// The strings are literals and the extension tables constants, so their pointers stay valid for
// the program's life.
clap::Host makeHostRecord(Host& host, const clap::Version& version) {
  clap::Host record{};
  record.clap_version = version;
  record.host_data = &host;
  record.name = "zqlclaphost";
  record.vendor = "zql";
  record.url = "";
  record.version = "1";
  record.get_extension = getExtension;
  record.request_restart = requestRestart;
  record.request_process = requestProcess;
  record.request_callback = requestCallback;
  return record;
}

}  // namespace zqlclaphosting
