/*
 * Answers the host's opcodes for one plug-in instance. A call enters through dispatch, which
 * recovers the Plugin from the record, drops opcodes outside a fixed range and turns exceptions
 * into 0. One switch then reads or changes the plug-in's state, or passes the work to the event
 * queue, the query helpers or the MPE request. What index, value, ptr and opt mean depends on the
 * opcode, so their checks sit with the cases. Texts are copied into host memory under limits,
 * while the state chunk is handed out by pointer.
 */
#include "vst2/Dispatcher.h"

#include <new>

#include "framework/BlockRunner.h"
#include "framework/Plugin.h"
#include "vst2/BlockDriver.h"
#include "vst2/BoundedCopy.h"
#include "vst2/Effect.h"
#include "vst2/MpeRequest.h"
#include "vst2/PluginQueries.h"

namespace zql::vst2 {
namespace {

// Limits leave out the terminator: copyBounded writes one byte more, so 24 can fill 25 bytes of
// the host's buffer.
constexpr std::size_t kProgramNameLimit = 24;
constexpr std::size_t kParameterTextLimit = 31;
constexpr std::size_t kEffectNameLimit = 32;
constexpr std::size_t kVendorTextLimit = 64;
constexpr vst::VstIntPtr kVstVersion = 2400;
constexpr vst::VstIntPtr kMidiChannels = 16;
constexpr vst::VstInt32 kToolsRequestIndex = 0x5A516C73;  // 'ZQls'

// The pointer may lead into the plug-in's own program list, so the text must be copied before that
// list changes. Without programs, index 0 still has a name, in step with the one program
// fillRecord then reports. With three programs, 2 is the last valid index and 3 gives null.
const char* programName(const Plugin& plugin, std::int32_t index) {
  if (plugin.programs.empty()) return index == 0 ? "Default" : nullptr;
  if (index < 0 || index >= plugin.numPrograms()) return nullptr;
  return plugin.programs[static_cast<std::size_t>(index)].name.c_str();
}

vst::VstIntPtr copyIdentity(void* ptr, const char* text, std::size_t limit) {
  if (ptr != nullptr) copyBounded(static_cast<char*>(ptr), text, limit);
  return 1;
}

// Only a successful parse reaches the parameter; text that fromText refuses leaves the old value
// in place and answers 0.
vst::VstIntPtr string2Parameter(Plugin& plugin, std::int32_t index, const char* text) {
  if (text == nullptr || !plugin.isValidParameter(index)) return 0;
  float plain = 0.0f;
  if (!plugin.parameters[static_cast<std::size_t>(index)].fromText(text, plain)) return 0;
  plugin.setParameterPlain(index, plain);
  return 1;
}

vst::VstIntPtr getChunk(Plugin& plugin, void* ptr) {
  if (ptr == nullptr) return 0;
  // The host reads the bytes after this call has returned, so the reference must lead to storage
  // that outlives it; a local copy would leave the host with a dangling pointer.
  const std::vector<std::uint8_t>& chunk = plugin.buildChunk();
  *static_cast<const void**>(ptr) = chunk.data();
  return static_cast<vst::VstIntPtr>(chunk.size());
}

vst::VstIntPtr setChunk(Plugin& plugin, void* ptr, vst::VstIntPtr size) {
  // Tested before the cast: -1 would turn into the largest size_t.
  if (size < 0) return 0;
  return plugin.loadChunk(static_cast<const std::uint8_t*>(ptr), static_cast<std::size_t>(size));
}

vst::VstIntPtr vendorSpecific(Plugin& plugin, vst::VstInt32 index, vst::VstIntPtr value,
                              void* ptr) {
  const auto selector = static_cast<std::int32_t>(value);
  if (index == kMpeRequestIndex) return handleMpeRequest(plugin, selector, ptr);
  if (index == kToolsRequestIndex) return plugin.handleToolsRequest(selector, ptr);
  return 0;
}

vst::VstIntPtr pinProperties(void* ptr, const char* word, std::int32_t index,
                             std::int32_t channelCount) {
  // With two channels, indices 0 and 1 are served; a direction without channels refuses every
  // index.
  if (ptr == nullptr || index < 0 || index >= channelCount) return 0;
  fillPinProperties(*static_cast<vst::VstPinProperties*>(ptr), word, index, channelCount);
  return 1;
}

vst::VstIntPtr dispatchTo(vst::AEffect* effect, Plugin& plugin, vst::VstInt32 opcode,
                          vst::VstInt32 index, vst::VstIntPtr value, void* ptr, float opt) {
  const bool validParameter = plugin.isValidParameter(index);
  // Indexes without a check, so a case may call it only after validParameter has held.
  const auto parameter = [&plugin, index]() -> const ParameterInfo& {
    return plugin.parameters[static_cast<std::size_t>(index)];
  };
  switch (opcode) {
    case vst::effClose:
      // Frees the record and the plug-in, so nothing after this may use effect, plugin or the
      // lambda.
      destroyEffect(effect);
      return 0;
    case vst::effSetProgram:
      plugin.setProgram(static_cast<std::int32_t>(value));
      return 0;
    case vst::effGetProgram:
      return plugin.currentProgram.load(std::memory_order_relaxed);
    case vst::effGetProgramName:
      if (ptr != nullptr) {
        const std::int32_t current = plugin.currentProgram.load(std::memory_order_relaxed);
        const char* text = programName(plugin, current);
        // programName gives null for a current program out of range; the host then receives an
        // empty text.
        copyBounded(static_cast<char*>(ptr), text != nullptr ? text : "", kProgramNameLimit);
      }
      return 0;
    case vst::effGetParamLabel:
      if (validParameter && ptr != nullptr) {
        copyBounded(static_cast<char*>(ptr), parameter().unit.c_str(), kParameterTextLimit);
      }
      return 0;
    case vst::effGetParamDisplay:
      if (validParameter) {
        const std::string text = plugin.displayText(index);
        if (ptr != nullptr) copyBounded(static_cast<char*>(ptr), text.c_str(), kParameterTextLimit);
      }
      return 0;
    case vst::effGetParamName:
      if (validParameter && ptr != nullptr) {
        copyBounded(static_cast<char*>(ptr), parameter().name.c_str(), kParameterTextLimit);
      }
      return 0;
    case vst::effSetSampleRate:
      // The rate arrives in opt, the block size in value. Either change clears prepared, since
      // set-up made for the earlier figure no longer fits.
      plugin.sampleRate = static_cast<double>(opt);
      plugin.prepared = false;
      return 0;
    case vst::effSetBlockSize:
      plugin.maxBlockSize = static_cast<std::int32_t>(value);
      plugin.prepared = false;
      return 0;
    case vst::effMainsChanged:
      if (value != 0) resumePlugin(plugin);
      return 0;
    case vst::effGetChunk:
      return getChunk(plugin, ptr);
    case vst::effSetChunk:
      return setChunk(plugin, ptr, value);
    case vst::effProcessEvents:
      queueHostEvents(plugin, static_cast<const vst::VstEvents*>(ptr));
      return 1;
    case vst::effCanBeAutomated:
      return validParameter && parameter().automatable ? 1 : 0;
    case vst::effString2Parameter:
      return string2Parameter(plugin, index, static_cast<const char*>(ptr));
    case vst::effGetProgramNameIndexed: {
      const char* text = programName(plugin, index);
      // A 0 tells the host that no such program exists, whereas a null buffer still gets 1.
      if (text == nullptr) return 0;
      if (ptr != nullptr) copyBounded(static_cast<char*>(ptr), text, kProgramNameLimit);
      return 1;
    }
    case vst::effGetInputProperties:
      return pinProperties(ptr, "In", index, plugin.numInputs);
    case vst::effGetOutputProperties:
      return pinProperties(ptr, "Out", index, plugin.numOutputs);
    case vst::effGetPlugCategory:
      return plugin.isInstrument ? vst::kPlugCategSynth : vst::kPlugCategEffect;
    case vst::effGetEffectName:
      return copyIdentity(ptr, plugin.name, kEffectNameLimit);
    case vst::effGetVendorString:
      return copyIdentity(ptr, plugin.vendor, kVendorTextLimit);
    case vst::effGetProductString:
      return copyIdentity(ptr, plugin.name, kVendorTextLimit);
    case vst::effGetVendorVersion:
      return plugin.version;
    case vst::effVendorSpecific:
      return vendorSpecific(plugin, index, value, ptr);
    case vst::effCanDo:
      // canDo hands the text to strcmp, which must not receive null.
      return ptr != nullptr ? canDo(plugin, static_cast<const char*>(ptr)) : 0;
    case vst::effGetTailSize:
      return plugin.tailSize;
    case vst::effGetParameterProperties:
      if (!validParameter || ptr == nullptr) return 0;
      fillParameterProperties(*static_cast<vst::VstParameterProperties*>(ptr), parameter());
      return 1;
    case vst::effGetVstVersion:
      return kVstVersion;
    case vst::effSetProcessPrecision:
      // Only 32-bit processing is accepted, matching the null processDoubleReplacing in the
      // record.
      return value == vst::kVstProcessPrecision32 ? 1 : 0;
    case vst::effGetNumMidiInputChannels:
      return plugin.isInstrument || plugin.midiInput ? kMidiChannels : 0;
    case vst::effGetNumMidiOutputChannels:
      return plugin.midiOutput ? kMidiChannels : 0;
    default:
      return 0;
  }
}

}  // namespace

vst::VstIntPtr dispatch(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                        vst::VstIntPtr value, void* ptr, float opt) {
  Plugin* plugin = pluginOf(effect);
  // effOpen is 0, so it is answered here without reaching the switch. The upper bound is the
  // highest opcode with a case; a new case above 79 would need it raised.
  if (plugin == nullptr || opcode < 1 || opcode > 79) return 0;
  try {
    return dispatchTo(effect, *plugin, opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;  // nothing may reach the host; allocation failures answer 0
  }
}

}  // namespace zql::vst2
