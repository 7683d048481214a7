/*
 * Loads a plug-in library, drives its effect record and answers the calls it makes back. load()
 * obtains the record from the entry function and registers it; hostCallback then uses the registry
 * to route each call to the answer() of the right Host. The usual order is load, open, resume,
 * process, suspend, unload. Calls into the plug-in go through the record's function pointers and
 * can re-enter answer() before they return.
 */
#include "tools/vst2hosting/VstHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "tools/vst2hosting/HostRegistry.h"

namespace zqlvst2hosting {
namespace {

constexpr std::size_t kTextBufferSize = 1024;
constexpr std::size_t kHostStringLimit = 63;  // host strings fill 64-byte buffers
constexpr vst::VstIntPtr kHostVendorVersion = 1;

constexpr std::array<std::string_view, 5> kHostCanDo = {"sendVstEvents", "sendVstMidiEvent",
                                                        "sendVstTimeInfo", "receiveVstEvents",
                                                        "receiveVstMidiEvent"};

extern "C" vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                       vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                       float opt) {
  try {
    if (Host* host = registry::find(effect)) {
      return host->answer(effect, opcode, index, value, ptr, opt);
    }
    // No Host matches, so the call is kept in the shared log. The version question still gets
    // 2400, because a plug-in may refuse to start on 0.
    Host::strayCalls().record(
        {std::this_thread::get_id(), opcode, index, value, opt, effect == nullptr});
    return opcode == vst::audioMasterVersion ? 2400 : 0;
  } catch (...) {
    // An exception must not unwind through the plug-in's frames, which may not be C++ or may use
    // another runtime.
    return 0;
  }
}

vst::VstIntPtr copyHostString(const std::string& text, void* ptr) {
  if (ptr == nullptr) return 0;
  // A 70-character text is cut to 63, and the terminator goes to index 63, the last of 64 bytes.
  const std::size_t n = std::min(text.size(), kHostStringLimit);
  std::memcpy(ptr, text.data(), n);
  static_cast<char*>(ptr)[n] = '\0';
  return 1;
}

}  // namespace

Host::Host(HostSettings settings) : settings_(std::move(settings)) {
  // Copied once: a later change through settings() reaches open() and answer(), but not this
  // field.
  timeInfo_.sampleRate = settings_.sampleRate;
  timeInfo_.tempo = 120.0;
  timeInfo_.timeSigNumerator = 4;
  timeInfo_.timeSigDenominator = 4;
  timeInfo_.flags = vst::kVstTempoValid | vst::kVstTimeSigValid | vst::kVstPpqPosValid;
}

Host::~Host() { unload(); }

vst::audioMasterCallback Host::callback() { return &hostCallback; }

CallLog& Host::strayCalls() {
  // Created on first use, with initialization that is thread-safe in C++.
  static CallLog log;
  return log;
}

bool Host::load(const std::string& path) {
  // A Host holds one instance at a time, so the previous one is closed before the new library is
  // opened.
  unload();
  error_.clear();
  // RTLD_NOW makes an unresolved symbol fail here instead of in a later call; RTLD_LOCAL keeps the
  // plug-in's symbols from resolving those of other libraries.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* reason = dlerror();
    error_ = reason != nullptr ? reason : "dlopen failed";
    return false;
  }
  void* symbol = dlsym(library_, "VSTPluginMain");
  // Older plug-ins export their entry function as main.
  if (symbol == nullptr) symbol = dlsym(library_, "main");
  if (symbol == nullptr) {
    error_ = "no VSTPluginMain or main entry function";
    dlclose(library_);
    library_ = nullptr;
    return false;
  }
  const auto entry = reinterpret_cast<vst::VstPluginMainProc>(symbol);
  {
    // Plug-ins call the host from inside the entry function, before their record is known here;
    // the scope lets find() attribute those calls to this Host.
    registry::LoadingScope scope(this);
    effect_ = entry(&hostCallback);
    // Registering before the scope ends leaves no gap in which a call would find no Host.
    if (effect_ != nullptr) registry::add(effect_, this);
  }
  if (effect_ == nullptr) {
    error_ = "the entry function returned no instance";
    dlclose(library_);
    library_ = nullptr;
    return false;
  }
  if (effect_->magic != vst::kEffectMagic) {
    // Not a record we can close: keep the library mapped, since its code may still run.
    registry::remove(effect_);
    // With both pointers cleared, a later unload() sends no effClose and doesn't call dlclose.
    effect_ = nullptr;
    library_ = nullptr;
    error_ = "the instance has a bad magic number";
    return false;
  }
  return true;
}

void Host::unload() {
  if (effect_ != nullptr) {
    // The record stays registered during effClose so that calls made while closing still reach
    // this Host. dlclose comes last because the dispatcher's code lives in the library.
    effect_->dispatcher(effect_, vst::effClose, 0, 0, nullptr, 0.0f);
    registry::remove(effect_);
    effect_ = nullptr;
  }
  if (library_ != nullptr) {
    dlclose(library_);
    library_ = nullptr;
  }
}

void Host::open() {
  dispatch(vst::effOpen);
  // The sample rate travels in opt, the block size in value.
  dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings_.sampleRate));
  dispatch(vst::effSetBlockSize, 0, settings_.blockSize);
}

void Host::resume() {
  dispatch(vst::effMainsChanged, 0, 1);
  dispatch(vst::effStartProcess);
}

void Host::suspend() {
  // Reverse order of resume(): processing stops before the plug-in is switched off.
  dispatch(vst::effStopProcess);
  dispatch(vst::effMainsChanged, 0, 0);
}

vst::VstIntPtr Host::dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                              void* ptr, float opt) {
  if (effect_ == nullptr || effect_->dispatcher == nullptr) return 0;
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Host::text(vst::VstInt32 opcode, vst::VstInt32 index) {
  std::array<char, kTextBufferSize> buffer{};
  dispatch(opcode, index, 0, buffer.data());
  // Ends the text even if the plug-in filled the whole buffer.
  buffer.back() = '\0';
  return buffer.data();
}

std::optional<std::string> Host::programNameIndexed(vst::VstInt32 index) {
  std::array<char, kTextBufferSize> buffer{};
  // An answer of 0 means unsupported or out of range, and sends programName() to its slower route.
  if (dispatch(vst::effGetProgramNameIndexed, index, -1, buffer.data()) == 0) return std::nullopt;
  buffer.back() = '\0';
  return std::string(buffer.data());
}

std::string Host::programName(vst::VstInt32 index) {
  if (auto name = programNameIndexed(index)) return *name;
  // With program 2 active and index 5, this selects 5, reads the name and selects 2 again. The
  // plug-in sees two real program changes, so its current state may be affected.
  const auto previous = dispatch(vst::effGetProgram);
  dispatch(vst::effSetProgram, 0, index);
  std::string name = currentProgramName();
  dispatch(vst::effSetProgram, 0, previous);
  return name;
}

vst::VstIntPtr Host::canDo(const char* what) {
  // The dispatcher takes a plain void*, hence the cast; the plug-in is expected only to read the
  // text.
  return dispatch(vst::effCanDo, 0, 0, const_cast<char*>(what));
}

void Host::setParameter(vst::VstInt32 index, float value) {
  if (effect_ != nullptr && effect_->setParameter != nullptr) {
    effect_->setParameter(effect_, index, value);
  }
}

float Host::getParameter(vst::VstInt32 index) {
  if (effect_ == nullptr || effect_->getParameter == nullptr) return 0.0f;
  return effect_->getParameter(effect_, index);
}

void Host::process(float** inputs, float** outputs, vst::VstInt32 frames) {
  if (effect_ == nullptr || effect_->processReplacing == nullptr) return;
  effect_->processReplacing(effect_, inputs, outputs, frames);
  // Advancing after the call means a plug-in that asks for the time while processing gets the
  // block's first sample: 0, then 512 for the second block of 512.
  if (frames > 0) timeInfo_.samplePos += frames;
}

vst::VstIntPtr Host::answer(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                            vst::VstIntPtr value, void* ptr, float opt) {
  // Logging comes before the switch, so opcodes answered with 0 are recorded too.
  if (settings_.recordCalls) {
    calls_.record({std::this_thread::get_id(), opcode, index, value, opt, effect == nullptr});
  }
  switch (opcode) {
    case vst::audioMasterVersion:
      return settings_.versionAnswer;
    case vst::audioMasterGetTime:
      // Points at this Host's own member, so the plug-in sees later updates and must not use it
      // after the Host is gone.
      return settings_.answerTimeInfo ? reinterpret_cast<vst::VstIntPtr>(&timeInfo_) : 0;
    case vst::audioMasterGetSampleRate:
      // The integer answer drops any fraction of the rate.
      return static_cast<vst::VstIntPtr>(settings_.sampleRate);
    case vst::audioMasterGetBlockSize:
      return settings_.blockSize;
    case vst::audioMasterGetVendorString:
      return copyHostString(settings_.vendor, ptr);
    case vst::audioMasterGetProductString:
      return copyHostString(settings_.product, ptr);
    case vst::audioMasterGetVendorVersion:
      return kHostVendorVersion;
    case vst::audioMasterCanDo: {
      if (ptr == nullptr) return 0;
      const std::string_view what(static_cast<const char*>(ptr));
      for (const auto known : kHostCanDo) {
        // The match is exact and case-sensitive.
        if (what == known) return 1;
      }
      return 0;
    }
    default:  // audioMasterCurrentId and everything not listed
      return 0;
  }
}

}  // namespace zqlvst2hosting
