// A carrier send instance made through the adapter, publishing into a
// private region file instead of the user's.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "carrier/CarrierSendPlugin.h"
#include "host/Effect.h"
#include "link/LinkRegion.h"

namespace carriertest {

inline zqlcar::LinkRegion* privateRegion() {
  static zqlcar::LinkRegion* region = [] {
    char folder[] = "/tmp/carrier-test-XXXXXX";
    const char* made = mkdtemp(folder);
    static std::string path = std::string(made ? made : "/tmp") + "/link";
    const char* paths[] = {path.c_str()};
    zqlcar::detail::forgetLinkRegionForTesting();
    return zqlcar::detail::openLinkRegionFrom(paths, 1);
  }();
  return region;
}

struct Carrier {
  Carrier() {
    EXPECT_NE(privateRegion(), nullptr);
    effect = zql::host::createEffect(
        nullptr, [] { return static_cast<zql::Plugin*>(new zqlcar::CarrierSendPlugin()); });
  }
  ~Carrier() { effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f); }

  zqlcar::CarrierSendPlugin& plugin() {
    return *static_cast<zqlcar::CarrierSendPlugin*>(effect->object);
  }
  void set(std::int32_t index, float plain) { plugin().setParameterPlain(index, plain); }
  void dispatchBlockSize(std::int32_t size) {
    effect->dispatcher(effect, vst::effSetBlockSize, 0, size, nullptr, 0.0f);
  }

  // One block of stereo input; the outputs are separate buffers.
  void process(const std::vector<float>& left, const std::vector<float>& right) {
    const auto frames = static_cast<std::int32_t>(left.size());
    inL = left;
    inR = right;
    outL.assign(left.size(), 7.0f);
    outR.assign(left.size(), 7.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, in, out, frames);
  }

  vst::AEffect* effect = nullptr;
  std::vector<float> inL, inR, outL, outR;
};

inline const zqlcar::LinkBus& bus(int index) { return privateRegion()->buses[index]; }

// The newest slot of a bus.
inline const zqlcar::LinkSlot& newest(int busIndex) {
  const zqlcar::LinkBus& b = bus(busIndex);
  return b.slots[(b.writeCount - 1) % zqlcar::kLinkSlotCount];
}

}  // namespace carriertest
