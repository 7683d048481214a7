// Instances of the built plug-in for hosts that misbehave, exact-size audio
// buffers (so that the address sanitizer sees any write past a channel), the
// carrier as the region shows it, and the count of faults a test tried.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "link/LinkReader.h"
#include "tests/support/PluginLibrary.h"

namespace zqltest::faults {

// The sample position every block of this process carries into the region,
// so that its blocks can be told from those of other processes there.
inline double ownSamplePosition() {
  static const double position = 1e9 + static_cast<double>(getpid());
  return position;
}

// Answers the version query, and the time query with the own position.
inline vst::VstIntPtr quietHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                                void*, float) {
  static const vst::VstTimeInfo time = [] {
    vst::VstTimeInfo t{};
    t.samplePos = ownSamplePosition();
    t.sampleRate = 44100.0;
    return t;
  }();
  if (opcode == vst::audioMasterVersion) return 2400;
  if (opcode == vst::audioMasterGetTime) return reinterpret_cast<vst::VstIntPtr>(&time);
  return 0;
}

class Instance {
 public:
  explicit Instance(const PluginLibrary& library, vst::audioMasterCallback host = &quietHost)
      : effect_(library.create(host)) {}
  ~Instance() { close(); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  vst::AEffect* effect() const { return effect_; }
  vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
    return zqltest::dispatch(effect_, opcode, index, value, ptr, opt);
  }
  void process(float** inputs, float** outputs, vst::VstInt32 frames) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
  }
  void close() {
    if (effect_ != nullptr) zqltest::dispatch(effect_, vst::effClose);
    effect_ = nullptr;
  }

 private:
  vst::AEffect* effect_;
};

// A recognisable input, never small enough to be flushed to zero.
inline float inputSample(int channel, int frame) {
  return (channel == 0 ? 0.5f : -0.25f) * (1.0f + static_cast<float>(frame % 9) / 9.0f);
}

// Two channels of exactly `frames` samples each.
struct Stereo {
  Stereo(int frames, float fill) : left(frames, fill), right(frames, fill) {}
  static Stereo input(int frames) {
    Stereo s(frames, 0.0f);
    for (int i = 0; i < frames; ++i) {
      s.left[i] = inputSample(0, i);
      s.right[i] = inputSample(1, i);
    }
    return s;
  }
  float** pointers() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  std::vector<float> left, right;
  float* channels[2] = {};
};

// The newest block this process published on a bus of the region; other
// processes may publish there at the same time.
inline std::unique_ptr<zqlcar::LinkSlot> newestOwnCarrier(int bus) {
  zqlcar::LinkReader reader;
  if (reader.openDefault() != zqlcar::LinkOpenResult::Opened) return nullptr;
  std::unique_ptr<zqlcar::LinkSlot> newest;
  auto slot = std::make_unique<zqlcar::LinkSlot>();
  for (int s = 0; s < zqlcar::kLinkSlotCount; ++s) {
    if (reader.readSlot(bus, s, *slot) != zqlcar::LinkReadResult::Copied ||
        slot->samplePosition != ownSamplePosition()) {
      continue;
    }
    if (newest == nullptr || slot->sequence > newest->sequence) std::swap(newest, slot);
    if (slot == nullptr) slot = std::make_unique<zqlcar::LinkSlot>();
  }
  return newest;
}

// Every published sample is a number of sensible size.
inline bool carrierIsSound(const zqlcar::LinkSlot& slot, float bound) {
  if (slot.frameCount < 1 || slot.frameCount > zqlcar::kLinkMaxFrames) return false;
  if (!std::isfinite(slot.peak)) return false;
  for (int i = 0; i < slot.frameCount; ++i) {
    if (!(std::fabs(slot.left[i]) <= bound && std::fabs(slot.right[i]) <= bound)) return false;
  }
  return true;
}

// The line the sanitizer script adds up.
inline void reportFaultsTried(const char* what, int tried, int skipped = 0) {
  std::printf("faults tried: %d, skipped: %d (%s)\n", tried, skipped, what);
}

}  // namespace zqltest::faults
