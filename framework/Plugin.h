// Format-neutral base class of a plug-in: identity, parameters with their
// value cells, factory programs, prepare/reset bookkeeping and the MIDI
// events of a block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/BlockChannels.h"
#include "framework/HostNotifier.h"
#include "framework/ParameterInfo.h"
#include "framework/PluginDeclaration.h"
#include "framework/ProcessContext.h"

namespace zql {

// Bounds of the MPE settings, wherever they are written.
constexpr std::int32_t kMinMpeMemberChannels = 1;
constexpr std::int32_t kMaxMpeMemberChannels = 15;
constexpr std::int32_t kMinMpePitchBendRange = 0;
constexpr std::int32_t kMaxMpePitchBendRange = 96;

struct MpeSettings {
  bool enabled = false;
  std::int32_t zone = 0;
  std::int32_t memberChannels = 15;
  std::int32_t pitchBendRange = 48;
};

constexpr std::int32_t kMaxEvents = 1024;

// Its traits (identity, channels) are public fields, as declared.
class Plugin : public PluginTraits {
 public:
  Plugin();
  explicit Plugin(const PluginDeclaration& declaration);
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  // Control thread, once no block runs: the adapter ends the instance.
  virtual ~Plugin();

  // Audio thread before the first block after a change, or control thread on resume.
  virtual void prepare(std::int32_t maxBlockSize, double sampleRate);
  // Audio thread before a block when a reset is pending, or control thread on resume.
  virtual void reset();
  // Audio thread, once per block.
  virtual void process(ProcessContext& context) = 0;
  // Audio thread, after each process.
  virtual float outputGain();
  // Audio thread, after each block: the plain value of output parameter
  // `index` to report (default: its value cell).
  virtual float outputValue(std::int32_t index);
  // The thread that wrote the value (control, or audio where a host automates there).
  virtual void parameterChanged(std::uint32_t index, float plainValue);
  // Control thread, while the state chunk is built.
  virtual void saveExtraState(std::vector<std::uint8_t>& out);
  // Control thread, while a state chunk is loaded.
  virtual void loadExtraState(const std::uint8_t* data, std::size_t size);
  // Control thread, for a display text.
  virtual bool formatParameter(std::uint32_t index, std::string& out, float plainValue);

  std::int32_t addParameter(const ParameterInfo& info);
  void addProgram(const char* programName, std::vector<float>&& programValues);

  std::int32_t numParameters() const { return static_cast<std::int32_t>(parameters.size()); }
  std::int32_t numPrograms() const { return static_cast<std::int32_t>(programs.size()); }
  bool isValidParameter(std::int32_t index) const { return index >= 0 && index < numParameters(); }

  float getParameterNormalized(std::int32_t index) const;
  void setParameterNormalized(std::int32_t index, float value);
  float getParameterPlain(std::int32_t index) const;
  void setParameterPlain(std::int32_t index, float plain);
  void setParameterPlainNotify(std::int32_t index, float plain);
  std::string displayText(std::int32_t index);
  // The display text of any value of a valid parameter: formatParameter's,
  // else the parameter's own format.
  std::string valueText(std::int32_t index, float plain);

  void setProgram(std::int32_t index);

  MpeSettings getMpeSettings() const;
  void setMpeSettings(const MpeSettings& settings);

  // State chunk: builds it into `chunk` and returns that buffer; loads one
  // (1 accepted, 0 rejected).
  const std::vector<std::uint8_t>& buildChunk();
  std::int32_t loadChunk(const std::uint8_t* data, std::size_t size);

  // The platform tools' request: 1 describe, 2 set values, 3 get values.
  std::int32_t handleToolsRequest(std::int32_t selector, void* ptr);

  // Host notifications; skipped while no host is attached.
  void notifyAutomate(std::int32_t index, float normalized) const;
  void notifyUpdateDisplay() const;

  // Where the plug-in tells its host about changes; attached by the adapter
  // right after construction.
  std::atomic<HostNotifier*> notifier{nullptr};

  std::vector<ParameterInfo> parameters;
  std::vector<std::unique_ptr<std::atomic<float>>> values;
  std::vector<Program> programs;

  std::int32_t mpeActiveParam = -1;
  std::int32_t mpeEnabledParam = -1;
  std::int32_t mpeZoneParam = -1;
  std::int32_t mpeMemberChannelsParam = -1;
  std::int32_t mpePitchBendRangeParam = -1;
  std::int32_t protectParam = -1;
  std::vector<std::uint8_t> protectMask;

  // Written by program changes, which hosts may send from more than one thread.
  std::atomic<std::int32_t> currentProgram{0};
  double sampleRate = 44100.0;
  std::int32_t maxBlockSize = 128;
  bool prepared = false;
  // The block length the last prepare sized the buffers for.
  std::int32_t preparedFrames = 0;
  // Set by startPlugin: the next block prepares again at preparedFrames.
  bool startPending = false;
  std::atomic<bool> resetPending{false};

  std::vector<std::uint8_t> chunk;
  std::string descriptorBuffer;

  MidiEvent inEvents[kMaxEvents] = {};
  std::int32_t inEventCount = 0;
  MidiEvent outEvents[kMaxEvents] = {};
  std::int32_t outEventCount = 0;

  // The block runner's stand-ins for channels a host leaves out.
  BlockChannels blockChannels;

  // Bits of protectMask that apply now (0 when nothing is protected).
  std::uint8_t protectionMask() const;
  bool isProtected(std::int32_t index, std::uint8_t mask) const;
  // Stores an already clamped normalized value and reports the change.
  void storeNormalized(std::int32_t index, float normalized);
};

}  // namespace zql
