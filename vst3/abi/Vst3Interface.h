// Declarations of the VST 3 binary interface on Linux, used by the adapter,
// by our host library and by the tests: interface ids, interfaces in vtable
// order, records, result codes and constants. Written from the documented
// binary layout. Off Windows the calling convention is the platform's own,
// ids are four big-endian 32-bit words, and every record is naturally aligned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zql::vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using String128 = char16[128];
using FIDString = const char8*;
using TSize = int64;

using ParamID = uint32;
using ParamValue = double;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;

// Results (the non-COM values every Linux host and plug-in use).
inline constexpr tresult kResultOk = 0;
// Shares the value 0 with kResultOk, so one comparison covers both. kResultFalse is non-zero
// without being an error: readStream accepts it as the end of a stream. The sign says nothing
// either, as kNoInterface is negative and the other failures are positive; compare with the named
// codes.
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// An interface or class id: 16 bytes, compared as bytes. In signatures it
// travels as a pointer to the first byte.
using TUID = std::array<uint8, 16>;
// Alignment 1 and no padding mean that the 16 raw bytes behind a const uint8* in a signature can
// be compared directly with an id's bytes.
static_assert(sizeof(TUID) == 16 && alignof(TUID) == 1);

// Shifting by 24, 16, 8 and 0 puts the most significant byte of a word first, whatever the byte
// order of the machine: 0x22888DDB becomes 22 88 8D DB. It is constexpr so that the ids are
// compile-time constants and the checks further down can compare them.
constexpr TUID uidFromWords(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  TUID id{};
  const uint32 words[4] = {l1, l2, l3, l4};
  for (int w = 0; w < 4; ++w) {
    for (int b = 0; b < 4; ++b) {
      id[static_cast<std::size_t>(w * 4 + b)] = static_cast<uint8>(words[w] >> (24 - 8 * b));
    }
  }
  return id;
}

// Interfaces. No virtual destructor: it would add two slots to each table.
struct FUnknown {
  // An interface's own iid hides the one it inherits. A new interface that omits it still
  // compiles, but then its name yields the base's id and queries ask for the wrong interface.
  static constexpr TUID iid = uidFromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // Declaration order is the binary contract: these three take slots 0 to 2 of each interface's
  // table, and a derived interface continues from slot 3. Reordering, inserting or overloading a
  // virtual function moves slots, and callers built against the old order then call the wrong
  // function. By the COM rule a successful query hands out a reference that the caller must
  // release.
  virtual tresult queryInterface(const uint8* iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

 protected:
  // Protected, so that deleting through an interface pointer does not compile. An object's life
  // ends through release(), which runs in the implementing class and knows the full type. The
  // derived interfaces repeat this for themselves.
  ~FUnknown() = default;
};

// The byte count comes back apart from the result because a call may move fewer bytes than asked.
// readStream and writeStream therefore loop on the count and do not take one successful call for
// the whole transfer.
struct IBStream : FUnknown {
  static constexpr TUID iid = uidFromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;

 protected:
  ~IBStream() = default;
};

// IComponent and IEditController each derive from this without virtual inheritance, so
// SingleComponent contains it twice. One pair of overrides fills both tables, which is why a host
// can reach initialize and terminate by two routes. Converting a SingleComponent pointer straight
// to IPluginBase or FUnknown is ambiguous; go through one named base.
struct IPluginBase : FUnknown {
  static constexpr TUID iid = uidFromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

 protected:
  ~IPluginBase() = default;
};

// Factory records.
struct PFactoryInfo {
  // Bit values to be combined in the flags field, with 4 unassigned here. They are nested because
  // ParameterInfo has a kNoFlags of its own.
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1,
    kLicenseCheck = 2,
    kComponentNonDiscardable = 8,
    kUnicode = 16,
  };
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

// The largest int32, used as the cardinality of a class that may be instantiated any number of
// times.
inline constexpr int32 kManyInstances = 0x7FFFFFFF;

// The text fields are arrays inside the record, so the host owns the memory and a text must fit
// with its terminator: at most 63 characters of name and 31 of category.
struct PClassInfo {
  uint8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

// kDistributable announces that the processing part and the controller can run apart, which an
// object joining both cannot offer.
enum ClassFlags : uint32 { kDistributable = 1, kSimpleModeSupported = 2 };

// The first 116 bytes are laid out exactly like PClassInfo; the newer fields only follow them.
// Keep the common fields in step in both records.
struct PClassInfo2 {
  uint8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// Only name, vendor, version and sdkVersion are wide. The two category fields stay 8-bit, so
// filling this record needs both overloads of copyText.
struct PClassInfoW {
  uint8 cid[16];
  int32 cardinality;
  char8 category[32];
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// Hosts recognise the kind of a class by comparing the category text, so the spelling is part of
// the interface. The longer one below has 26 characters and fits the 32-byte field with its
// terminator.
inline constexpr char kAudioEffectClass[] = "Audio Module Class";
inline constexpr char kComponentControllerClass[] = "Component Controller Class";

// The object that GetPluginFactory returns. Indexes passed to getClassInfo run from 0 to
// countClasses() - 1, and the cid found there is what createInstance expects.
struct IPluginFactory : FUnknown {
  static constexpr TUID iid = uidFromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  // cid and iid point to 16 raw id bytes.
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

 protected:
  ~IPluginFactory() = default;
};

// Extended by derivation, not by changing the older interface: the new function takes slot 7,
// after the base's slots 0 to 6, and IPluginFactory3 goes on with 8 and 9. One table thus serves
// all three factory ids, and a host that knows only the oldest still finds its functions in place.
struct IPluginFactory2 : IPluginFactory {
  static constexpr TUID iid = uidFromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

 protected:
  ~IPluginFactory2() = default;
};

struct IPluginFactory3 : IPluginFactory2 {
  static constexpr TUID iid = uidFromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  // Gives the factory the host's context object before instances exist; an instance gets its
  // context through initialize.
  virtual tresult setHostContext(FUnknown* context) = 0;

 protected:
  ~IPluginFactory3() = default;
};

// Component.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
// These enums are unscoped with int32 underneath, so their values convert silently to the int32
// aliases in the signatures. The compiler therefore does not notice a media type and a direction
// passed in the wrong order. The names also land in the namespace itself and have to stay unique
// there.
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

struct BusInfo {
  // kDefaultActive is a request to the host; the bus is switched on by the activateBus call, not
  // by this flag.
  enum BusFlags : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

// Names one channel of one bus. getRoutingInfo receives such a record for the input side and fills
// in the matching output; channel -1 stands for all channels of the bus.
struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// A host initializes the component, agrees on buses and processing setup, and then calls
// setActive(true), where memory for processing can be allocated. setActive(false) comes before
// terminate. The audio side is a separate interface, obtained from the same object with
// queryInterface.
struct IComponent : IPluginBase {
  static constexpr TUID iid = uidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult getControllerClassId(uint8* classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  // IEditController declares setState and getState with the same signatures. A class that derives
  // from both, as SingleComponent does, has a single override of each and cannot tell through
  // which interface the call came.
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;

 protected:
  ~IComponent() = default;
};

// Processing.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
// In kOffline, blocks need not arrive in real time; kPrefetch lets the host compute ahead at
// irregular intervals.
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

// One bit per speaker, so an arrangement's channel count is its number of set bits. kStereo is 0x1
// | 0x2 = 0x3, two channels.
inline constexpr Speaker kSpeakerL = 0x1;
inline constexpr Speaker kSpeakerR = 0x2;
inline constexpr Speaker kSpeakerC = 0x4;
inline constexpr Speaker kSpeakerM = 0x80000;
inline constexpr SpeakerArrangement kEmpty = 0;
// Mono has a speaker bit of its own and is not the centre speaker: an arrangement of 0x4 also has
// one channel but does not equal kMono.
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

inline constexpr uint32 kNoTail = 0;
// A marker, not a length. Adding to it wraps around, so compare with it before calculating with a
// tail.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

// Passed while the component is inactive. maxSamplesPerBlock is an upper limit: a process call may
// bring fewer samples, even none when the host only delivers parameter changes.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  // Bit n belongs to channel n, so 0x3 marks both channels of a stereo bus as silent. The flags
  // are a hint beside the buffers and do not replace their contents.
  uint64 silenceFlags;
  // Both members occupy the same pointer. ProcessData::symbolicSampleSize decides which may be
  // read; the other would treat floats as doubles or the reverse.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

// framesPerSecond is the nominal whole number and the flags correct it: 30 with kPullDownRate
// means 29.97 frames per second, and kDropRate adds drop-frame counting.
struct FrameRate {
  enum FrameRateFlags : uint32 { kPullDownRate = 1, kDropRate = 2 };
  uint32 framesPerSecond;
  uint32 flags;
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

// The fields are meaningful only as far as state says so. Test the matching Valid bit before
// reading one: tempo needs kTempoValid, samplesToNextClock needs kClockValid. sampleRate and
// projectTimeSamples have no bit and are always filled.
struct ProcessContext {
  // Two kinds of bits share the word: kPlaying, kCycleActive and kRecording describe the
  // transport, the others vouch for fields. A state of 0x402 means playing, with a valid tempo.
  enum StatesAndFlags : uint32 {
    kPlaying = 0x2,
    kCycleActive = 0x4,
    kRecording = 0x8,
    kSystemTimeValid = 0x100,
    kProjectTimeMusicValid = 0x200,
    kTempoValid = 0x400,
    kBarPositionValid = 0x800,
    kCycleValid = 0x1000,
    kTimeSigValid = 0x2000,
    kSmpteValid = 0x4000,
    kClockValid = 0x8000,
    kContTimeValid = 0x20000,
    kChordValid = 0x40000,
  };
  uint32 state;
  SampleRate sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// A fixed 24-byte header followed by data whose meaning depends on type. sampleOffset counts from
// the start of the current block.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kLegacyMIDICCOutEvent = 65535,
  };
  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  // The type's own fields; an effect without event buses reads none of them.
  alignas(8) uint8 payload[24];
};

// The changes of one parameter within one block, ordered by sample offset. The point at
// getPointCount() - 1 therefore holds the value in force at the end of the block; with a count of
// 0 there is none. Values are normalized, from 0 to 1.
struct IParamValueQueue : FUnknown {
  static constexpr TUID iid = uidFromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  virtual tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;

 protected:
  ~IParamValueQueue() = default;
};

// One queue per changed parameter, used in both directions. The plug-in reads the host's with
// getParameterData and reports its own by calling addParameterData and then addPoint on the queue
// returned.
struct IParameterChanges : FUnknown {
  static constexpr TUID iid = uidFromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  // The id travels as a pointer because the documented signature takes a reference, and the
  // calling convention passes both alike. The same holds for the index here and the out-values of
  // getPoint.
  virtual IParamValueQueue* addParameterData(const ParamID* id, int32* index) = 0;

 protected:
  ~IParameterChanges() = default;
};

struct IEventList : FUnknown {
  static constexpr TUID iid = uidFromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32 getEventCount() = 0;
  virtual tresult getEvent(int32 index, Event* e) = 0;
  virtual tresult addEvent(Event* e) = 0;

 protected:
  ~IEventList() = default;
};

// Lent for the length of one process call; neither the record nor what it points to may be kept.
// numInputs and numOutputs count buses, not channels, and each bus has its own channel count in
// AudioBusBuffers. The parameter change and event pointers may be null too.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;  // may be null
};

// Derives from FUnknown, not from IPluginBase, so it has no initialize of its own and relies on
// the component's. setBusArrangements and setupProcessing belong to the inactive state, and
// process calls are bracketed by setProcessing(true) and setProcessing(false). The latency is read
// once and kept by the host, so a change has to be announced with kLatencyChanged.
struct IAudioProcessor : FUnknown {
  static constexpr TUID iid = uidFromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(ProcessData* data) = 0;
  virtual uint32 getTailSamples() = 0;

 protected:
  ~IAudioProcessor() = default;
};

// Lets the host skip context fields that nobody reads. A request is no guarantee: the Valid bits
// in ProcessContext::state still decide.
struct IProcessContextRequirements : FUnknown {
  static constexpr TUID iid = uidFromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  // These numbers are unrelated to ProcessContext::StatesAndFlags, and a mix-up compiles:
  // kNeedTempo is 0x40, while 0x400 is kNeedTransportState here and kTempoValid there. Needing
  // tempo and transport gives 0x40 | 0x400 = 0x440.
  enum Flags : uint32 {
    kNeedSystemTime = 0x1,
    kNeedContinousTimeSamples = 0x2,
    kNeedProjectTimeMusic = 0x4,
    kNeedBarPositionMusic = 0x8,
    kNeedCycleMusic = 0x10,
    kNeedSamplesToNextClock = 0x20,
    kNeedTempo = 0x40,
    kNeedTimeSignature = 0x80,
    kNeedChord = 0x100,
    kNeedFrameRate = 0x200,
    kNeedTransportState = 0x400,
  };
  virtual uint32 getProcessContextRequirements() = 0;

 protected:
  ~IProcessContextRequirements() = default;
};

// Edit controller.
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;
// The root unit has id 0 and names -1 as its parent. Zero is thus a real unit, and absence is
// expressed by -1, as it is for program lists.
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

struct ParameterInfo {
  // kIsProgramChange marks the parameter through which the host selects a program, and kIsReadOnly
  // one that the plug-in reports and the host does not set.
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 0x1,
    kIsReadOnly = 0x2,
    kIsWrapAround = 0x4,
    kIsList = 0x8,
    kIsHidden = 0x10,
    kIsProgramChange = 0x8000,
    kIsBypass = 0x10000,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // The number of steps, one less than the number of values: 0 is continuous, 1 a switch, and 3
  // gives four values at 0, 1/3, 2/3 and 1.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  // Refers to the id of a UnitInfo; with a single unit this is kRootUnitId.
  UnitID unitId;
  int32 flags;
};

// Bits, so one restartComponent call can announce several changes: new values together with a new
// latency are 0x4 | 0x8 = 0xC.
enum RestartFlags : int32 {
  kReloadComponent = 0x1,
  kIoChanged = 0x2,
  kParamValuesChanged = 0x4,
  kLatencyChanged = 0x8,
  kParamTitlesChanged = 0x10,
  kMidiCCAssignmentChanged = 0x20,
  kNoteExpressionChanged = 0x40,
  kIoTitlesChanged = 0x80,
  kPrefetchableSupportChanged = 0x100,
  kRoutingInfoChanged = 0x200,
  kKeyswitchChanged = 0x400,
  kParamIDMappingChanged = 0x800,
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// Implemented by the host and given to the controller with setComponentHandler. An edit made by
// the user is beginEdit, one or more performEdit calls and endEdit for the same id; the host needs
// both ends to record automation as one gesture. Values are normalized.
struct IComponentHandler : FUnknown {
  static constexpr TUID iid = uidFromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;

 protected:
  ~IComponentHandler() = default;
};

// An optional addition, asked for with queryInterface on the handler, so callers must cope with a
// host that lacks it. startGroupEdit and finishGroupEdit enclose the edits of several parameters
// that belong together.
struct IComponentHandler2 : FUnknown {
  static constexpr TUID iid = uidFromWords(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
  virtual tresult setDirty(TBool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;

 protected:
  ~IComponentHandler2() = default;
};

// Holds just the three inherited slots. That is enough to name createView's return type and to ask
// for the id, but nothing specific to a view can be called through it.
struct IPlugView : FUnknown {
  static constexpr TUID iid = uidFromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

 protected:
  ~IPlugView() = default;
};

struct IEditController : IPluginBase {
  static constexpr TUID iid = uidFromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // Receives the component's state, so that the controller's values follow a loaded project;
  // setState below carries the controller's own data. With separate objects these are two
  // different chunks.
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  // Takes a position from 0 to getParameterCount() - 1, whereas the functions below take the id
  // found in the record. The two are both 32-bit integers and get confused without a compiler
  // error unless ids happen to equal positions.
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;
  // The buffer is a String128, but as a parameter it is only a pointer: sizeof would give the
  // pointer's size. Writers have to bring the limit of 128 units themselves, for example as
  // kString128Units.
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) = 0;
  virtual tresult getParamValueByString(ParamID id, char16* string,
                                        ParamValue* valueNormalized) = 0;
  // Normalized values run from 0 to 1 and are what hosts store and automate; plain ones are in the
  // parameter's own scale. This function and the next should undo each other, or a value drifts
  // when it is converted back and forth.
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;

 protected:
  ~IEditController() = default;
};

// Does not derive from IEditController, so it has a table of its own and is found only by its id.
// With onlyCheck set, the last two functions answer whether there is something to open without
// opening it.
struct IEditController2 : FUnknown {
  static constexpr TUID iid = uidFromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
  virtual tresult setKnobMode(KnobMode mode) = 0;
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;

 protected:
  ~IEditController2() = default;
};

// Messages between a split component and controller.
struct IAttributeList : FUnknown {
  static constexpr TUID iid = uidFromWords(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
  using AttrID = const char*;
  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64* value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double* value) = 0;
  virtual tresult setString(AttrID id, const char16* string) = 0;
  // The size is in bytes, not units: for a String128 pass 256, not 128.
  virtual tresult getString(AttrID id, char16* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  // Unlike getString, this fills no buffer of the caller's but hands back a pointer and a size.
  virtual tresult getBinary(AttrID id, const void** data, uint32* sizeInBytes) = 0;

 protected:
  ~IAttributeList() = default;
};

struct IMessage : FUnknown {
  static constexpr TUID iid = uidFromWords(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;

 protected:
  ~IMessage() = default;
};

// The host joins two separate objects by calling connect on each with the other. SingleComponent
// is both halves in one object and does not implement it.
struct IConnectionPoint : FUnknown {
  static constexpr TUID iid = uidFromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;

 protected:
  ~IConnectionPoint() = default;
};

// What a host usually passes as the context of initialize. It arrives as FUnknown and must be
// queried for this id.
struct IHostApplication : FUnknown {
  static constexpr TUID iid = uidFromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult getName(char16* name) = 0;
  // Lets a plug-in obtain host-made objects such as IMessage. Both ids are raw bytes here, as they
  // are behind the text-typed parameters of IPluginFactory::createInstance.
  virtual tresult createInstance(uint8* cid, uint8* iid, void** obj) = 0;

 protected:
  ~IHostApplication() = default;
};

// Units and programs.
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  // Links to the id of a ProgramListInfo, or is kNoProgramListId for a unit without programs.
  ProgramListID programListId;
};

// programCount limits the programIndex of getProgramName and its neighbours, which take the id
// given here and not the list's position.
struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

// Describes the structure in two steps: getUnitInfo names a program list, and the list's id then
// leads to its programs. It belongs to the controller side, so hosts ask the edit controller for
// it.
struct IUnitInfo : FUnknown {
  static constexpr TUID iid = uidFromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo* info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo* info) = 0;
  virtual tresult getProgramName(ProgramListID listId, int32 programIndex, char16* name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, const char* attributeId,
                                 char16* value) = 0;
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                      char16* name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                               UnitID* unitId) = 0;
  // The first argument has two meanings: with a programIndex of 0 or more it is a program list,
  // with a negative one it is a unit.
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

 protected:
  ~IUnitInfo() = default;
};

// Saves and loads single programs of a list as data. programDataSupported comes first, because
// support is decided for each list.
struct IProgramListData : FUnknown {
  static constexpr TUID iid = uidFromWords(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);
  virtual tresult programDataSupported(ProgramListID listId) = 0;
  virtual tresult getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
  virtual tresult setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;

 protected:
  ~IProgramListData() = default;
};

// The host's counterpart to IUnitInfo, reached by querying the component handler. A programIndex
// of kAllProgramInvalid reports that the whole list changed.
struct IUnitHandler : FUnknown {
  static constexpr TUID iid = uidFromWords(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
  virtual tresult notifyUnitSelection(UnitID unitId) = 0;
  virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

 protected:
  ~IUnitHandler() = default;
};

struct IPluginCompatibility : FUnknown {
  static constexpr TUID iid = uidFromWords(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
  virtual tresult getCompatibilityJSON(IBStream* stream) = 0;

 protected:
  ~IPluginCompatibility() = default;
};

// The Linux module's entry points.
extern "C" {
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
}
// Looked up as text in the loaded module, so these must match the extern "C" functions in
// Vst3Entry.cpp letter by letter; a difference shows up only when a module is loaded. The host
// calls ModuleEntry first, then GetPluginFactory, and ModuleExit after it has released what it
// obtained.
inline constexpr char kGetFactoryProcName[] = "GetPluginFactory";
inline constexpr char kModuleEntryProcName[] = "ModuleEntry";
inline constexpr char kModuleExitProcName[] = "ModuleExit";

// --- Checks: id bytes, record layouts ---------------------------------------

static_assert(FUnknown::iid == TUID{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x46});
// The bytes are written out a second time on purpose of the check: a wrong digit in either form,
// or a change to uidFromWords, stops the build instead of making queries fail at run time.
static_assert(IPluginBase::iid == TUID{0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE, 0x83, 0x58,
                                       0xB3, 0x48, 0x08, 0x19, 0x06, 0x25});
static_assert(IPluginFactory::iid == TUID{0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE,
                                          0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F});
static_assert(IPluginFactory2::iid == TUID{0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4,
                                           0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB});
static_assert(IPluginFactory3::iid == TUID{0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57, 0x9B,
                                           0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31});
static_assert(IComponent::iid == TUID{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E,
                                      0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02});
static_assert(IAudioProcessor::iid == TUID{0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5,
                                           0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D});
static_assert(IProcessContextRequirements::iid == TUID{0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E,
                                                       0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E,
                                                       0xF6, 0xD0});
static_assert(IEditController::iid == TUID{0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8,
                                           0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E});
static_assert(IEditController2::iid == TUID{0x7F, 0x4E, 0xFE, 0x59, 0xF3, 0x20, 0x49, 0x67, 0xAC,
                                            0x27, 0xA3, 0xAE, 0xAF, 0xB6, 0x30, 0x38});
static_assert(IComponentHandler::iid == TUID{0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0, 0x45, 0xDB, 0x8E,
                                             0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6});
static_assert(IComponentHandler2::iid == TUID{0xF0, 0x40, 0xB4, 0xB3, 0xA3, 0x60, 0x45, 0xEC, 0xAB,
                                              0xCD, 0xC0, 0x45, 0xB4, 0xD5, 0xA2, 0xCC});
static_assert(IConnectionPoint::iid == TUID{0x70, 0xA4, 0x15, 0x6F, 0x6E, 0x6E, 0x40, 0x26, 0x98,
                                            0x91, 0x48, 0xBF, 0xAA, 0x60, 0xD8, 0xD1});
static_assert(IMessage::iid == TUID{0x93, 0x6F, 0x03, 0x3B, 0xC6, 0xC0, 0x47, 0xDB, 0xBB, 0x08,
                                    0x82, 0xF8, 0x13, 0xC1, 0xE6, 0x13});
static_assert(IAttributeList::iid == TUID{0x1E, 0x5F, 0x0A, 0xEB, 0xCC, 0x7F, 0x45, 0x33, 0xA2,
                                          0x54, 0x40, 0x11, 0x38, 0xAD, 0x5E, 0xE4});
static_assert(IBStream::iid == TUID{0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B,
                                    0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B});
static_assert(IParameterChanges::iid == TUID{0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6, 0x4A, 0x56, 0xB4,
                                             0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D});
static_assert(IParamValueQueue::iid == TUID{0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F, 0x6F, 0x98,
                                            0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA});
static_assert(IEventList::iid == TUID{0x3A, 0x2C, 0x42, 0x14, 0x34, 0x63, 0x49, 0xFE, 0xB2, 0xC4,
                                      0xF3, 0x97, 0xB9, 0x69, 0x5A, 0x44});
static_assert(IUnitInfo::iid == TUID{0x3D, 0x4B, 0xD6, 0xB5, 0x91, 0x3A, 0x4F, 0xD2, 0xA8, 0x86,
                                     0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1});
static_assert(IProgramListData::iid == TUID{0x86, 0x83, 0xB0, 0x1F, 0x7B, 0x35, 0x4F, 0x70, 0xA2,
                                            0x65, 0x1D, 0xEC, 0x35, 0x3A, 0xF4, 0xFF});
static_assert(IUnitHandler::iid == TUID{0x4B, 0x51, 0x47, 0xF8, 0x46, 0x54, 0x48, 0x6B, 0x8D, 0xAB,
                                        0x30, 0xBA, 0x16, 0x3A, 0x3C, 0x56});
static_assert(IHostApplication::iid == TUID{0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69, 0x8B,
                                            0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5});
static_assert(IPlugView::iid == TUID{0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6, 0x15,
                                     0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29});
static_assert(IPluginCompatibility::iid == TUID{0x4A, 0xFD, 0x4B, 0x6A, 0x35, 0xD7, 0xC2, 0x40,
                                                0xA5, 0xC3, 0x14, 0x14, 0xFB, 0x7D, 0x15, 0xE6});

// Selects the expected layout for the records that contain pointers; the assertion after it makes
// sure that the two cases of byWordSize are the only ones.
inline constexpr bool kIs64Bit = sizeof(void*) == 8;
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
// Sizes and offsets that differ between 64-bit and 32-bit ARM (pointers only).
constexpr std::size_t byWordSize(std::size_t on64, std::size_t on32) {
  return kIs64Bit ? on64 : on32;
}

static_assert(sizeof(tresult) == 4 && sizeof(TBool) == 1 && sizeof(char16) == 2);
static_assert(sizeof(String128) == 256 && sizeof(ParamValue) == 8 && sizeof(TSamples) == 8);
// The offsets below depend on this. Where eight-byte values are aligned to four, as on 32-bit x86
// Linux, sampleRate in ProcessSetup would move from 16 to 12, so such a target is refused here.
static_assert(alignof(TSamples) == 8 && alignof(double) == 8);

static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
// The sums of the array sizes: 64, then 64 + 256 = 320, then 320 + 128 = 448.
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cardinality) == 16 && offsetof(PClassInfo2, category) == 20 &&
              offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
// The wide name takes 64 * 2 = 128 bytes, so classFlags sits at 52 + 128 = 180, against 116 in
// PClassInfo2.
static_assert(offsetof(PClassInfoW, cardinality) == 16 && offsetof(PClassInfoW, category) == 20 &&
              offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, direction) == 4 && offsetof(BusInfo, channelCount) == 8 &&
              offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);

static_assert(sizeof(RoutingInfo) == 12 && offsetof(RoutingInfo, busIndex) == 4 &&
              offsetof(RoutingInfo, channel) == 8);

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
// Three int32 fields end at 12; four bytes of padding bring the double to 16.
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);

// The same size for both pointer widths: with a 4-byte pointer the fields end at 20, and the
// alignment of silenceFlags rounds that up to 24.
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);

// Five int32 fields take 20 bytes. With 8-byte pointers, padding moves the first to 24 and seven
// of them end at 24 + 56 = 80; with 4-byte pointers they follow at once and end at 20 + 28 = 48.
static_assert(sizeof(ProcessData) == byWordSize(80, 48) &&
              alignof(ProcessData) == byWordSize(8, 4));
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 &&
              offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == byWordSize(24, 20) &&
              offsetof(ProcessData, outputs) == byWordSize(32, 24) &&
              offsetof(ProcessData, inputParameterChanges) == byWordSize(40, 28) &&
              offsetof(ProcessData, outputParameterChanges) == byWordSize(48, 32) &&
              offsetof(ProcessData, inputEvents) == byWordSize(56, 36) &&
              offsetof(ProcessData, outputEvents) == byWordSize(64, 40) &&
              offsetof(ProcessData, processContext) == byWordSize(72, 44));

static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4 && offsetof(FrameRate, flags) == 4);
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2 && offsetof(Chord, rootNote) == 1 &&
              offsetof(Chord, chordMask) == 2);

// The last field ends at 104 + 4 = 108, and the 8-byte alignment rounds the record up to 112.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
// Three String128 fields of 256 bytes follow the id, so stepCount lies at 4 + 768 = 772 and the
// double after it needs no padding.
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);

static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);

static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
// type ends at 20, and the alignment given to payload moves it to 24; without it the bytes would
// start at 20 and the record would be shorter.
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, payload) == 24);

// An interface object is one pointer to its table.
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IEditController) == sizeof(void*));

}  // namespace zql::vst3
