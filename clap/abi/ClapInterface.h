// Declarations of the CLAP 1.x binary interface used by the adapter and by
// our host-side tools: records, function tables, ids and constants.
// Records keep the format's field names and order; natural alignment
// throughout, checked below for LP64 (x86_64, aarch64) and armhf.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zql::clap {

using Id = std::uint32_t;
// All bits set, so no real port or parameter may use this id.
constexpr Id kInvalidId = 0xFFFFFFFFu;

// Part of the binary layout: in AudioPortInfo the 4-byte id and this array put flags at offset
// 260.
constexpr std::size_t kNameSize = 256;
// Also fixed by the layout; ParamInfo's three doubles follow an array of this size.
constexpr std::size_t kPathSize = 1024;

// Fixed point times: beats or seconds times kTimeFactor.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;
// One beat is 2147483648 units. The signed 64-bit value leaves room for about 4294967296 whole
// beats either side of zero.
constexpr std::int64_t kBeatTimeFactor = std::int64_t{1} << 31;
// The same scale as for beats, yet the two are kept apart because a beat and a second convert only
// through the tempo.
constexpr std::int64_t kSecTimeFactor = std::int64_t{1} << 31;

// Three 32-bit words, 12 bytes. Where a pointer follows, LP64 adds 4 bytes of padding and armhf
// adds none.
struct Version {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};

// The version these declarations follow.
constexpr Version kVersion{1, 2, 10};

// Only the major number counts: 0.x is refused, and minor and revision play no part.
constexpr bool versionIsCompatible(const Version& version) { return version.major >= 1; }

// Named ahead because the function tables and Process point to records that are defined further
// down.
struct Plugin;
struct Host;
struct Process;
struct PluginDescriptor;
struct EventHeader;
struct EventTransport;
struct AudioBuffer;
struct InputEvents;
struct OutputEvents;
struct AudioPortInfo;
struct ParamInfo;
struct NotePortInfo;
struct IStream;
struct OStream;

extern "C" {

// --- entry, factory, descriptor -------------------------------------------

struct PluginEntry {
  // Comes first so that a reader can judge the version before relying on the rest of the record.
  Version clap_version;
  // Calls are counted on the library's side, so each init is to be matched by one deinit.
  bool (*init)(const char* plugin_path);
  void (*deinit)();
  // Untyped: the caller casts to the table that belongs to the id, PluginFactory or
  // PresetDiscoveryFactory, and the compiler cannot catch a wrong pairing.
  const void* (*get_factory)(const char* factory_id);
};

// As in the other tables, the functions take the record itself as first argument, so one function
// can serve several records.
struct PluginFactory {
  std::uint32_t (*get_plugin_count)(const PluginFactory* factory);
  const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory,
                                                   std::uint32_t index);
  // The new record still has to pass its own init before it can be activated.
  const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                 const char* plugin_id);
};

// Holds pointers only, so the texts and the feature list must outlive every reader of the
// descriptor.
struct PluginDescriptor {
  Version clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // ends with a null entry
};

// --- plug-in and host -----------------------------------------------------

struct Plugin {
  // The two data pointers precede the functions; inserting a field anywhere would shift every
  // callback after it.
  const PluginDescriptor* desc;
  void* plugin_data;
  // The stage checks in PluginCallbacks.cpp demand the order init, activate, start_processing,
  // process. After deactivate comes a new activate or destroy.
  bool (*init)(const Plugin* plugin);
  void (*destroy)(const Plugin* plugin);
  // The adapter accepts a minimum of at least 1 and a maximum no smaller than it, up to
  // 2147483647.
  bool (*activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                   std::uint32_t max_frames_count);
  void (*deactivate)(const Plugin* plugin);
  bool (*start_processing)(const Plugin* plugin);
  void (*stop_processing)(const Plugin* plugin);
  // The adapter honours it while active, whether or not processing has started.
  void (*reset)(const Plugin* plugin);
  // Carries a ProcessStatus as a plain 32-bit integer, so that the width at the boundary is fixed.
  std::int32_t (*process)(const Plugin* plugin, const Process* process);
  const void* (*get_extension)(const Plugin* plugin, const char* id);
  // The host's answer to request_callback; the adapter's version does nothing.
  void (*on_main_thread)(const Plugin* plugin);
};

// The host's counterpart of Plugin: the plug-in receives it at creation and passes it back in each
// call to the host.
struct Host {
  Version clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Returns an untyped table that must be cast according to the id. A host may lack an extension,
  // so the result needs a null check.
  const void* (*get_extension)(const Host* host, const char* extension_id);
  void (*request_restart)(const Host* host);
  void (*request_process)(const Host* host);
  void (*request_callback)(const Host* host);
};

// --- processing -----------------------------------------------------------

struct AudioBuffer {
  // One pointer per channel, each to that block's samples. The adapter reads this array alone and
  // treats null as having no channels.
  float** data32;
  double** data64;
  // The bound for indexing the pointer arrays; channels the adapter has beyond it are given null
  // pointers.
  std::uint32_t channel_count;
  std::uint32_t latency;
  // Bit c belongs to channel c. As a 64-bit field it sits at offset 16 on armhf, after 4 bytes of
  // padding behind latency.
  std::uint64_t constant_mask;
};

struct Process {
  std::int64_t steady_time;  // -1: unknown
  // May be 0: the adapter then runs no audio but still takes in events and reports values.
  std::uint32_t frames_count;
  const EventTransport* transport;  // null: free running
  const AudioBuffer* audio_inputs;
  // Not const, unlike the inputs, since the host's output records are open to changes by the
  // plug-in.
  AudioBuffer* audio_outputs;
  // Counts ports, not channels; the channels are counted inside each AudioBuffer.
  std::uint32_t audio_inputs_count;
  std::uint32_t audio_outputs_count;
  // The adapter applies these before it runs the audio and fills out_events after it.
  const InputEvents* in_events;
  const OutputEvents* out_events;
};

// --- events ---------------------------------------------------------------

struct EventHeader {
  // Lets a reader check the length before casting to a larger event: a parameter value needs 56
  // bytes on LP64 and 48 on armhf.
  std::uint32_t size;  // whole event, header included
  // The adapter does not read this for parameter values, which take effect at the start of the
  // block.
  std::uint32_t time;  // frame offset in the block
  // A type has its meaning only within its space, so both must be compared before an event is
  // interpreted.
  std::uint16_t space_id;
  std::uint16_t type;
  std::uint32_t flags;
};

// Begins with an event header because the same record can be sent as a kEventTransport event as
// well as pointed to by Process.
struct EventTransport {
  EventHeader header;
  // TransportFlags, at offset 16. Not to be confused with header.flags at offset 12, which holds
  // EventFlags.
  std::uint32_t flags;
  BeatTime song_pos_beats;
  SecTime song_pos_seconds;
  // Used by the adapter only when its flag is set and the value is finite and above 0.
  double tempo;
  double tempo_inc;
  BeatTime loop_start_beats;
  BeatTime loop_end_beats;
  SecTime loop_start_seconds;
  SecTime loop_end_seconds;
  // The bar's start as a beat position in fixed point, whereas bar_number is a plain count.
  BeatTime bar_start;
  std::int32_t bar_number;
  // The two halves of the signature fill offsets 100 to 103, so the record ends at 104 without
  // padding.
  std::uint16_t tsig_num;
  std::uint16_t tsig_denom;
};

struct EventParamValue {
  // Must stay first: event lists hand out header pointers, and these are cast to the whole event
  // once type and size have been checked.
  EventHeader header;
  // In this adapter the same number as the parameter's index.
  Id param_id;
  // A pointer the plug-in may attach to a parameter to find it faster; describeParameter sets
  // none.
  void* cookie;
  // A value of -1 here and in port_index, channel and key means no particular one, which is how
  // reportValues addresses the whole parameter.
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  // In the parameter's plain units, between min_value and max_value, not scaled to 0 to 1.
  double value;
};

// Field for field the layout of EventParamValue, so only the header's type tells the two apart.
struct EventParamMod {
  EventHeader header;
  Id param_id;
  void* cookie;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  // An offset on top of the parameter's value, which itself stays as it is. The adapter's event
  // reader skips this type.
  double amount;
};

// Marks the begin or end of a user's movement, depending on the header's type, and so carries no
// value.
struct EventParamGesture {
  EventHeader header;
  Id param_id;
};

struct EventNote {
  EventHeader header;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  // The 16-bit key ends at offset 26, and alignment moves this double to 32.
  double velocity;
};

struct EventMidi {
  EventHeader header;
  std::uint16_t port_index;
  // Three message bytes at offsets 18 to 20; the record is then padded to 24, a multiple of its
  // 4-byte alignment.
  std::uint8_t data[3];
};

// A list read through calls: size gives the count, and get takes an index below it.
struct InputEvents {
  void* ctx;
  std::uint32_t (*size)(const InputEvents* list);
  // Points at a header with the rest of the event behind it, header.size bytes in all.
  const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents {
  void* ctx;
  // False means the event was not taken. The adapter then keeps its old record of the reported
  // value, so the change is offered again on the next report.
  bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};

// --- audio ports ----------------------------------------------------------

struct AudioPortInfo {
  Id id;
  char name[kNameSize];
  std::uint32_t flags;
  std::uint32_t channel_count;
  // Compared as text, with kPortStereo and kPortMono as the values declared here.
  const char* port_type;
  // The id of the port on the other side that may share its buffers, or kInvalidId for none.
  Id in_place_pair;
};

// Inputs and outputs are two separate lists, so index 0 exists once for each value of is_input.
struct PluginAudioPorts {
  std::uint32_t (*count)(const Plugin* plugin, bool is_input);
  bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);
};

struct HostAudioPorts {
  bool (*is_rescan_flag_supported)(const Host* host, std::uint32_t flag);
  // Takes a combination of AudioPortsRescanFlags, while the function above it asks about one flag.
  void (*rescan)(const Host* host, std::uint32_t flags);
};

// --- parameters -----------------------------------------------------------

struct ParamInfo {
  // Identifies the parameter in events and in the calls that take an id; the adapter gives the
  // index.
  Id id;
  std::uint32_t flags;
  void* cookie;
  // Stored inside the record, so the text is cut to fit and needs its closing zero within the 256
  // bytes.
  char name[kNameSize];
  char module[kPathSize];
  // Plain units. For a labelled output with three labels the adapter's maximum is 2, the index of
  // the last one.
  double min_value;
  double max_value;
  double default_value;
};

struct PluginParams {
  std::uint32_t (*count)(const Plugin* plugin);
  // Takes a position in the list, whereas the value and text calls take an id. The adapter can
  // treat both alike because id equals index.
  bool (*get_info)(const Plugin* plugin, std::uint32_t param_index, ParamInfo* info);
  bool (*get_value)(const Plugin* plugin, Id param_id, double* value);
  // The adapter refuses a capacity below 2 and any value that is not finite.
  bool (*value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                        std::uint32_t out_buffer_capacity);
  // Yields a plain value; when the adapter answers false, value is not written.
  bool (*text_to_value)(const Plugin* plugin, Id param_id, const char* param_value_text,
                        double* value);
  // Moves values both ways without audio. The adapter takes in the host's events first, then
  // reports what still differs.
  void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

struct HostParams {
  // Takes ParamRescanFlags, while clear takes ParamClearFlags; both are plain 32-bit numbers, so a
  // mix-up compiles.
  void (*rescan)(const Host* host, std::uint32_t flags);
  void (*clear)(const Host* host, Id param_id, std::uint32_t flags);
  void (*request_flush)(const Host* host);
};

// --- state ----------------------------------------------------------------

struct IStream {
  void* ctx;
  // Bytes read; 0 at the end; -1 on error.
  std::int64_t (*read)(const IStream* stream, void* buffer, std::uint64_t size);
};

// A write may take only part of the bytes. Of 10000 bytes, 4096 may go first, and the caller
// continues with the remaining 5904.
struct OStream {
  void* ctx;
  // Bytes written; -1 on error.
  std::int64_t (*write)(const OStream* stream, const void* buffer, std::uint64_t size);
};

// The chunk has no length beside it: load finds its end only by reading the stream until it gives
// 0.
struct PluginState {
  bool (*save)(const Plugin* plugin, const OStream* stream);
  bool (*load)(const Plugin* plugin, const IStream* stream);
};

struct HostState {
  // Tells the host that the state differs from what it last saved.
  void (*mark_dirty)(const Host* host);
};

// --- latency, tail, render, note ports, thread check, log ----------------

struct PluginLatency {
  std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
  void (*changed)(const Host* host);
};

// Frames of sound after the input ends; kInfiniteTail and above mean that it never ends.
struct PluginTail {
  std::uint32_t (*get)(const Plugin* plugin);
};

struct HostTail {
  void (*changed)(const Host* host);
};

struct PluginRender {
  bool (*has_hard_realtime_requirement)(const Plugin* plugin);
  // The mode is a RenderMode passed as a 32-bit integer.
  bool (*set)(const Plugin* plugin, std::int32_t mode);
};

struct NotePortInfo {
  Id id;
  // A set of NoteDialect bits, while preferred_dialect holds a single one of them.
  std::uint32_t supported_dialects;
  std::uint32_t preferred_dialect;
  char name[kNameSize];
};

struct PluginNotePorts {
  std::uint32_t (*count)(const Plugin* plugin, bool is_input);
  bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, NotePortInfo* info);
};

struct HostNotePorts {
  std::uint32_t (*supported_dialects)(const Host* host);
  void (*rescan)(const Host* host, std::uint32_t flags);
};

// Lets the plug-in ask which thread it is on, the question behind its main-thread refusals.
struct HostThreadCheck {
  bool (*is_main_thread)(const Host* host);
  bool (*is_audio_thread)(const Host* host);
};

struct HostLog {
  // The severity is a LogSeverity value; the message is a finished text, not a format string.
  void (*log)(const Host* host, std::int32_t severity, const char* msg);
};

// --- presets --------------------------------------------------------------

struct PluginPresetLoad {
  // For kPresetLocationPlugin the load key alone names the preset, and the adapter accepts no
  // other kind.
  bool (*from_location)(const Plugin* plugin, std::uint32_t location_kind, const char* location,
                        const char* load_key);
};

struct HostPresetLoad {
  void (*on_error)(const Host* host, std::uint32_t location_kind, const char* location,
                   const char* load_key, std::int32_t os_error, const char* msg);
  // Called by the adapter after the program is set, with the same kind, location and key that it
  // was given.
  void (*loaded)(const Host* host, std::uint32_t location_kind, const char* location,
                 const char* load_key);
};

// Pairs an id with the plug-in format it belongs to, since ids are unique only within a format.
struct UniversalPluginId {
  const char* abi;
  const char* id;
};

struct PresetDiscoveryFiletype {
  const char* name;
  const char* description;
  const char* file_extension;  // without the dot; null or "": any
};

// One place where presets can be found; kind tells whether location is a file path or has to be
// null.
struct PresetDiscoveryLocation {
  std::uint32_t flags;
  const char* name;
  std::uint32_t kind;
  const char* location;  // null for presets inside the plug-in
};

struct PresetDiscoverySoundpack {
  std::uint32_t flags;
  const char* id;
  const char* name;
  const char* description;
  const char* homepage_url;
  const char* vendor;
  const char* image_path;
  // A 64-bit field: on armhf the seven words before it end at 28, so it moves to 32 and the record
  // takes 40 bytes.
  std::uint64_t release_timestamp;
};

// Works as a sequence: begin_preset opens a preset, and the add and set calls that follow belong
// to it until the next begin_preset.
struct PresetDiscoveryMetadataReceiver {
  void* receiver_data;
  void (*on_error)(const PresetDiscoveryMetadataReceiver* receiver, std::int32_t os_error,
                   const char* error_message);
  // False asks the provider to stop, and the adapter then leaves its loop.
  bool (*begin_preset)(const PresetDiscoveryMetadataReceiver* receiver, const char* name,
                       const char* load_key);
  void (*add_plugin_id)(const PresetDiscoveryMetadataReceiver* receiver,
                        const UniversalPluginId* plugin_id);
  void (*set_soundpack_id)(const PresetDiscoveryMetadataReceiver* receiver,
                           const char* soundpack_id);
  void (*set_flags)(const PresetDiscoveryMetadataReceiver* receiver, std::uint32_t flags);
  void (*add_creator)(const PresetDiscoveryMetadataReceiver* receiver, const char* creator);
  void (*set_description)(const PresetDiscoveryMetadataReceiver* receiver, const char* description);
  void (*set_timestamps)(const PresetDiscoveryMetadataReceiver* receiver,
                         std::uint64_t creation_time, std::uint64_t modification_time);
  void (*add_feature)(const PresetDiscoveryMetadataReceiver* receiver, const char* feature);
  void (*add_extra_info)(const PresetDiscoveryMetadataReceiver* receiver, const char* key,
                         const char* value);
};

// The host's side of discovery: during init a provider uses it to declare where its presets are.
struct PresetDiscoveryIndexer {
  Version clap_version;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  void* indexer_data;
  bool (*declare_filetype)(const PresetDiscoveryIndexer* indexer,
                           const PresetDiscoveryFiletype* filetype);
  bool (*declare_location)(const PresetDiscoveryIndexer* indexer,
                           const PresetDiscoveryLocation* location);
  bool (*declare_soundpack)(const PresetDiscoveryIndexer* indexer,
                            const PresetDiscoverySoundpack* soundpack);
  const void* (*get_extension)(const PresetDiscoveryIndexer* indexer, const char* extension_id);
};

struct PresetDiscoveryProviderDescriptor {
  Version clap_version;
  // The host passes this text back to create, which compares it by content.
  const char* id;
  const char* name;
  const char* vendor;
};

struct PresetDiscoveryProvider {
  const PresetDiscoveryProviderDescriptor* desc;
  // In Presets.cpp it points at the Provider that contains this very record, which is how the
  // callbacks get from one to the other.
  void* provider_data;
  bool (*init)(const PresetDiscoveryProvider* provider);
  void (*destroy)(const PresetDiscoveryProvider* provider);
  // Called for a location that was declared before; what it finds goes to the receiver, and the
  // result only tells success.
  bool (*get_metadata)(const PresetDiscoveryProvider* provider, std::uint32_t location_kind,
                       const char* location, const PresetDiscoveryMetadataReceiver* receiver);
  const void* (*get_extension)(const PresetDiscoveryProvider* provider, const char* extension_id);
};

struct PresetDiscoveryFactory {
  std::uint32_t (*count)(const PresetDiscoveryFactory* factory);
  const PresetDiscoveryProviderDescriptor* (*get_descriptor)(const PresetDiscoveryFactory* factory,
                                                             std::uint32_t index);
  // The caller owns the result and gives it back through the provider's own destroy.
  const PresetDiscoveryProvider* (*create)(const PresetDiscoveryFactory* factory,
                                           const PresetDiscoveryIndexer* indexer,
                                           const char* provider_id);
};

}  // extern "C"

// --- ids --------------------------------------------------------------------

constexpr const char* kEntrySymbol = "clap_entry";
constexpr const char* kPluginFactoryId = "clap.plugin-factory";
// Ids are matched as whole texts, so the revision after the slash is part of the name.
constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
constexpr const char* kPresetDiscoveryFactoryIdCompat = "clap.preset-discovery-factory/draft-2";

constexpr const char* kExtAudioPorts = "clap.audio-ports";
constexpr const char* kExtParams = "clap.params";
constexpr const char* kExtState = "clap.state";
constexpr const char* kExtLatency = "clap.latency";
constexpr const char* kExtTail = "clap.tail";
constexpr const char* kExtNotePorts = "clap.note-ports";
constexpr const char* kExtRender = "clap.render";
constexpr const char* kExtThreadCheck = "clap.thread-check";
constexpr const char* kExtLog = "clap.log";
constexpr const char* kExtPresetLoad = "clap.preset-load/2";
constexpr const char* kExtPresetLoadCompat = "clap.preset-load.draft/2";

// Entries for the descriptor's null-terminated features list.
constexpr const char* kFeatureAudioEffect = "audio-effect";
constexpr const char* kFeatureUtility = "utility";
constexpr const char* kFeatureStereo = "stereo";
constexpr const char* kFeatureMono = "mono";

// Spelled like the feature strings, but meant for AudioPortInfo's port_type.
constexpr const char* kPortStereo = "stereo";
constexpr const char* kPortMono = "mono";

// The abi half of a UniversalPluginId; the adapter sends it with each preset it reports.
constexpr const char* kPluginAbi = "clap";

// --- constants --------------------------------------------------------------

enum ProcessStatus : std::int32_t {
  // Zero is the failure here, so a status must not be tested as if 0 meant success.
  kProcessError = 0,
  kProcessContinue = 1,
  kProcessContinueIfNotQuiet = 2,
  kProcessTail = 3,
  kProcessSleep = 4,
};

// The space in which the EventType numbers below are valid.
constexpr std::uint16_t kCoreEventSpaceId = 0;

// Single bits for EventHeader::flags; the adapter sends its own events with none set.
enum EventFlags : std::uint32_t {
  kEventIsLive = 1u << 0,
  kEventDontRecord = 1u << 1,
};

// Consecutive numbers, not bits: compare them for equality. The type is 16 bits wide to match the
// header's field.
enum EventType : std::uint16_t {
  kEventNoteOn = 0,
  kEventNoteOff = 1,
  kEventNoteChoke = 2,
  kEventNoteEnd = 3,
  kEventNoteExpression = 4,
  kEventParamValue = 5,
  kEventParamMod = 6,
  kEventParamGestureBegin = 7,
  kEventParamGestureEnd = 8,
  kEventTransport = 9,
  kEventMidi = 10,
  kEventMidiSysex = 11,
  kEventMidi2 = 12,
};

// The Has bits tell which fields of EventTransport may be read, the Is bits are states in
// themselves. Tempo, seconds and playing together give 1 + 4 + 16 = 21.
enum TransportFlags : std::uint32_t {
  kTransportHasTempo = 1u << 0,
  kTransportHasBeatsTimeline = 1u << 1,
  kTransportHasSecondsTimeline = 1u << 2,
  kTransportHasTimeSignature = 1u << 3,
  kTransportIsPlaying = 1u << 4,
  kTransportIsRecording = 1u << 5,
  kTransportIsLoopActive = 1u << 6,
  kTransportIsWithinPreRoll = 1u << 7,
};

enum AudioPortFlags : std::uint32_t {
  kAudioPortIsMain = 1u << 0,
  kAudioPortSupports64Bits = 1u << 1,
  kAudioPortPrefers64Bits = 1u << 2,
  kAudioPortRequiresCommonSampleSize = 1u << 3,
};

enum AudioPortsRescanFlags : std::uint32_t {
  kAudioPortsRescanNames = 1u << 0,
  kAudioPortsRescanFlags = 1u << 1,
  kAudioPortsRescanChannelCount = 1u << 2,
  kAudioPortsRescanPortType = 1u << 3,
  kAudioPortsRescanInPlacePair = 1u << 4,
  kAudioPortsRescanList = 1u << 5,
};

// Bits that add up: an automatable parameter with labels and whole steps gets 1 + 32 + 65536 =
// 65569, and a read-only one 1 + 8 + 65536 = 65545. The last bit lies beyond 16 bits, so the field
// needs its full width.
enum ParamInfoFlags : std::uint32_t {
  kParamIsStepped = 1u << 0,
  kParamIsPeriodic = 1u << 1,
  kParamIsHidden = 1u << 2,
  kParamIsReadonly = 1u << 3,
  kParamIsBypass = 1u << 4,
  kParamIsAutomatable = 1u << 5,
  kParamIsAutomatablePerNoteId = 1u << 6,
  kParamIsAutomatablePerKey = 1u << 7,
  kParamIsAutomatablePerChannel = 1u << 8,
  kParamIsAutomatablePerPort = 1u << 9,
  kParamIsModulatable = 1u << 10,
  kParamIsModulatablePerNoteId = 1u << 11,
  kParamIsModulatablePerKey = 1u << 12,
  kParamIsModulatablePerChannel = 1u << 13,
  kParamIsModulatablePerPort = 1u << 14,
  kParamRequiresProcess = 1u << 15,
  kParamIsEnum = 1u << 16,
};

// Ordered from a change of values alone to one of the whole list.
enum ParamRescanFlags : std::uint32_t {
  kParamRescanValues = 1u << 0,
  kParamRescanText = 1u << 1,
  kParamRescanInfo = 1u << 2,
  kParamRescanAll = 1u << 3,
};

enum ParamClearFlags : std::uint32_t {
  kParamClearAll = 1u << 0,
  kParamClearAutomations = 1u << 1,
  kParamClearModulations = 1u << 2,
};

enum NoteDialect : std::uint32_t {
  kNoteDialectClap = 1u << 0,
  kNoteDialectMidi = 1u << 1,
  kNoteDialectMidiMpe = 1u << 2,
  kNoteDialectMidi2 = 1u << 3,
};

enum RenderMode : std::int32_t {
  kRenderRealtime = 0,
  kRenderOffline = 1,
};

// Severity rises up to kLogFatal; the last two instead say which side broke the rules.
enum LogSeverity : std::int32_t {
  kLogDebug = 0,
  kLogInfo = 1,
  kLogWarning = 2,
  kLogError = 3,
  kLogFatal = 4,
  kLogHostMisbehaving = 5,
  kLogPluginMisbehaving = 6,
};

// Decides how a location and a load key are to be read.
enum PresetLocationKind : std::uint32_t {
  kPresetLocationFile = 0,
  kPresetLocationPlugin = 1,
};

enum PresetFlags : std::uint32_t {
  kPresetIsFactoryContent = 1u << 0,
  kPresetIsUserContent = 1u << 1,
  kPresetIsDemoContent = 1u << 2,
  kPresetIsFavorite = 1u << 3,
};

// A tail of at least this many frames is infinite.
constexpr std::uint32_t kInfiniteTail = 0x7FFFFFFFu;

// --- layout checks ----------------------------------------------------------

namespace layout {
constexpr bool kLp64 = sizeof(void*) == 8;
// Pointers must be 8 or 4 bytes wide, as pick knows only these two layouts and would treat any
// other as the second.
static_assert(kLp64 || sizeof(void*) == 4);
// The size or offset on LP64, else on armhf.
constexpr std::size_t pick(std::size_t lp64, std::size_t ilp32) { return kLp64 ? lp64 : ilp32; }
// A record of n function pointers.
constexpr std::size_t table(std::size_t n) { return n * sizeof(void (*)()); }
}  // namespace layout

// Checked first because the offsets in the records that begin with a Version build on its 12
// bytes.
static_assert(sizeof(Version) == 12 && alignof(Version) == 4);

// LP64: 12 bytes, 4 of padding and three 8-byte pointers make 40. On armhf 12 + 3 * 4 = 24.
static_assert(sizeof(PluginEntry) == layout::pick(40, 24));
static_assert(offsetof(PluginEntry, init) == layout::pick(16, 12));
static_assert(offsetof(PluginEntry, deinit) == layout::pick(24, 16));
static_assert(offsetof(PluginEntry, get_factory) == layout::pick(32, 20));

static_assert(sizeof(PluginFactory) == layout::pick(24, 12));
static_assert(offsetof(PluginFactory, create_plugin) == layout::pick(16, 8));

// Nine pointers follow the version: 16 + 72 = 88 on LP64, 12 + 36 = 48 on armhf.
static_assert(sizeof(PluginDescriptor) == layout::pick(88, 48));
static_assert(offsetof(PluginDescriptor, id) == layout::pick(16, 12));
static_assert(offsetof(PluginDescriptor, vendor) == layout::pick(32, 20));
static_assert(offsetof(PluginDescriptor, version) == layout::pick(64, 36));
static_assert(offsetof(PluginDescriptor, features) == layout::pick(80, 44));

// Twelve pointers and nothing else, so 96 or 48 bytes without padding.
static_assert(sizeof(Plugin) == layout::pick(96, 48));
static_assert(offsetof(Plugin, plugin_data) == layout::pick(8, 4));
static_assert(offsetof(Plugin, init) == layout::pick(16, 8));
static_assert(offsetof(Plugin, activate) == layout::pick(32, 16));
static_assert(offsetof(Plugin, process) == layout::pick(72, 36));
static_assert(offsetof(Plugin, get_extension) == layout::pick(80, 40));
static_assert(offsetof(Plugin, on_main_thread) == layout::pick(88, 44));

static_assert(sizeof(Host) == layout::pick(88, 48));
static_assert(offsetof(Host, host_data) == layout::pick(16, 12));
static_assert(offsetof(Host, name) == layout::pick(24, 16));
static_assert(offsetof(Host, version) == layout::pick(48, 28));
static_assert(offsetof(Host, get_extension) == layout::pick(56, 32));
static_assert(offsetof(Host, request_callback) == layout::pick(80, 44));

// The alignment of 8 on armhf comes from the 64-bit mask; a 32-bit target that aligns such fields
// to 4 fails here.
static_assert(sizeof(AudioBuffer) == layout::pick(32, 24) && alignof(AudioBuffer) == 8);
static_assert(offsetof(AudioBuffer, data64) == layout::pick(8, 4));
static_assert(offsetof(AudioBuffer, channel_count) == layout::pick(16, 8));
static_assert(offsetof(AudioBuffer, latency) == layout::pick(20, 12));
static_assert(offsetof(AudioBuffer, constant_mask) == layout::pick(24, 16));

static_assert(sizeof(Process) == layout::pick(64, 40) && alignof(Process) == 8);
static_assert(offsetof(Process, frames_count) == 8);
// The frame count ends at 12; a pointer must move to 16 on LP64 but fits at 12 on armhf.
static_assert(offsetof(Process, transport) == layout::pick(16, 12));
static_assert(offsetof(Process, audio_inputs) == layout::pick(24, 16));
static_assert(offsetof(Process, audio_outputs) == layout::pick(32, 20));
static_assert(offsetof(Process, audio_inputs_count) == layout::pick(40, 24));
static_assert(offsetof(Process, audio_outputs_count) == layout::pick(44, 28));
static_assert(offsetof(Process, in_events) == layout::pick(48, 32));
static_assert(offsetof(Process, out_events) == layout::pick(56, 36));

// 4 + 4 + 2 + 2 + 4 bytes, the same on both targets, so one number serves for each offset.
static_assert(sizeof(EventHeader) == 16 && alignof(EventHeader) == 4);
static_assert(offsetof(EventHeader, time) == 4);
static_assert(offsetof(EventHeader, space_id) == 8);
static_assert(offsetof(EventHeader, type) == 10);
static_assert(offsetof(EventHeader, flags) == 12);

static_assert(sizeof(EventTransport) == 104 && alignof(EventTransport) == 8);
static_assert(offsetof(EventTransport, flags) == 16);
// The flags end at 20 and the 64-bit times start at 24. The record holds no pointers, so its
// layout does not depend on their size.
static_assert(offsetof(EventTransport, song_pos_beats) == 24);
static_assert(offsetof(EventTransport, song_pos_seconds) == 32);
static_assert(offsetof(EventTransport, tempo) == 40);
static_assert(offsetof(EventTransport, tempo_inc) == 48);
static_assert(offsetof(EventTransport, loop_start_beats) == 56);
static_assert(offsetof(EventTransport, loop_end_seconds) == 80);
static_assert(offsetof(EventTransport, bar_start) == 88);
static_assert(offsetof(EventTransport, bar_number) == 96);
static_assert(offsetof(EventTransport, tsig_num) == 100);
static_assert(offsetof(EventTransport, tsig_denom) == 102);

static_assert(sizeof(EventParamValue) == layout::pick(56, 48) && alignof(EventParamValue) == 8);
static_assert(offsetof(EventParamValue, param_id) == 16);
static_assert(offsetof(EventParamValue, cookie) == layout::pick(24, 20));
static_assert(offsetof(EventParamValue, note_id) == layout::pick(32, 24));
static_assert(offsetof(EventParamValue, port_index) == layout::pick(36, 28));
static_assert(offsetof(EventParamValue, channel) == layout::pick(38, 30));
static_assert(offsetof(EventParamValue, key) == layout::pick(40, 32));
// On LP64 the key ends at 42 and the double moves to 48; on armhf it ends at 34 and the double
// moves to 40.
static_assert(offsetof(EventParamValue, value) == layout::pick(48, 40));
// Ties the modulation event to the value event, whose offsets are checked one by one above.
static_assert(sizeof(EventParamMod) == sizeof(EventParamValue));
static_assert(offsetof(EventParamMod, amount) == offsetof(EventParamValue, value));

static_assert(sizeof(EventParamGesture) == 20 && alignof(EventParamGesture) == 4);
static_assert(sizeof(EventNote) == 40 && alignof(EventNote) == 8);
static_assert(offsetof(EventNote, key) == 24 && offsetof(EventNote, velocity) == 32);
static_assert(sizeof(EventMidi) == 24 && alignof(EventMidi) == 4);
static_assert(offsetof(EventMidi, data) == 18);

static_assert(sizeof(InputEvents) == layout::pick(24, 12));
static_assert(offsetof(InputEvents, get) == layout::pick(16, 8));
static_assert(sizeof(OutputEvents) == layout::pick(16, 8));
static_assert(offsetof(OutputEvents, try_push) == layout::pick(8, 4));

static_assert(sizeof(AudioPortInfo) == layout::pick(288, 276));
static_assert(offsetof(AudioPortInfo, name) == 4);
static_assert(offsetof(AudioPortInfo, flags) == 260);
static_assert(offsetof(AudioPortInfo, channel_count) == 264);
// The channel count ends at 268, where a 4-byte pointer fits and an 8-byte one moves to 272.
static_assert(offsetof(AudioPortInfo, port_type) == layout::pick(272, 268));
static_assert(offsetof(AudioPortInfo, in_place_pair) == layout::pick(280, 272));

// One size for both targets: the module text ends at 1296 on LP64 and at 1292 on armhf, and there
// padding brings the first double to 1296. Three doubles make 1320.
static_assert(sizeof(ParamInfo) == 1320 && alignof(ParamInfo) == 8);
static_assert(offsetof(ParamInfo, cookie) == 8);
static_assert(offsetof(ParamInfo, name) == layout::pick(16, 12));
static_assert(offsetof(ParamInfo, module) == layout::pick(272, 268));
static_assert(offsetof(ParamInfo, min_value) == 1296);
static_assert(offsetof(ParamInfo, max_value) == 1304);
static_assert(offsetof(ParamInfo, default_value) == 1312);

// 3 * 4 + 256 = 268, with no pointers and no padding.
static_assert(sizeof(NotePortInfo) == 268 && alignof(NotePortInfo) == 4);
static_assert(offsetof(NotePortInfo, name) == 12);

static_assert(sizeof(IStream) == layout::pick(16, 8));
static_assert(sizeof(OStream) == layout::pick(16, 8));

// A size check finds an added or dropped function but not two that have changed places, so the
// order in these tables has to be kept by hand.
static_assert(sizeof(PluginAudioPorts) == layout::table(2));
static_assert(sizeof(HostAudioPorts) == layout::table(2));
static_assert(sizeof(PluginParams) == layout::table(6));
// Five functions precede flush, which pins it as the last of the six.
static_assert(offsetof(PluginParams, flush) == layout::table(5));
static_assert(sizeof(HostParams) == layout::table(3));
static_assert(sizeof(PluginState) == layout::table(2));
static_assert(sizeof(HostState) == layout::table(1));
static_assert(sizeof(PluginLatency) == layout::table(1));
static_assert(sizeof(HostLatency) == layout::table(1));
static_assert(sizeof(PluginTail) == layout::table(1));
static_assert(sizeof(HostTail) == layout::table(1));
static_assert(sizeof(PluginRender) == layout::table(2));
static_assert(sizeof(PluginNotePorts) == layout::table(2));
static_assert(sizeof(HostNotePorts) == layout::table(2));
static_assert(sizeof(HostThreadCheck) == layout::table(2));
static_assert(sizeof(HostLog) == layout::table(1));
static_assert(sizeof(PluginPresetLoad) == layout::table(1));
static_assert(sizeof(HostPresetLoad) == layout::table(2));

static_assert(sizeof(UniversalPluginId) == layout::pick(16, 8));
static_assert(sizeof(PresetDiscoveryFiletype) == layout::pick(24, 12));
static_assert(sizeof(PresetDiscoveryLocation) == layout::pick(32, 16));
// The 4-byte kind lies between two pointers, so on LP64 there is padding both after flags and
// after kind.
static_assert(offsetof(PresetDiscoveryLocation, kind) == layout::pick(16, 8));
static_assert(offsetof(PresetDiscoveryLocation, location) == layout::pick(24, 12));
static_assert(sizeof(PresetDiscoverySoundpack) == layout::pick(64, 40));
static_assert(offsetof(PresetDiscoverySoundpack, release_timestamp) == layout::pick(56, 32));
// The data pointer and ten functions: 11 * 8 = 88, or 11 * 4 = 44.
static_assert(sizeof(PresetDiscoveryMetadataReceiver) == layout::pick(88, 44));
static_assert(offsetof(PresetDiscoveryMetadataReceiver, add_extra_info) == layout::pick(80, 40));
// Nine pointers after the version, the same arithmetic as for Host.
static_assert(sizeof(PresetDiscoveryIndexer) == layout::pick(88, 48));
static_assert(offsetof(PresetDiscoveryIndexer, indexer_data) == layout::pick(48, 28));
static_assert(offsetof(PresetDiscoveryIndexer, declare_filetype) == layout::pick(56, 32));
static_assert(offsetof(PresetDiscoveryIndexer, get_extension) == layout::pick(80, 44));
static_assert(sizeof(PresetDiscoveryProviderDescriptor) == layout::pick(40, 24));
static_assert(offsetof(PresetDiscoveryProviderDescriptor, vendor) == layout::pick(32, 20));
// Six pointers, 48 or 24 bytes; get_metadata comes after four of them, at 32 or 16.
static_assert(sizeof(PresetDiscoveryProvider) == layout::pick(48, 24));
static_assert(offsetof(PresetDiscoveryProvider, get_metadata) == layout::pick(32, 16));
static_assert(sizeof(PresetDiscoveryFactory) == layout::pick(24, 12));

}  // namespace zql::clap
