// A carrier send instance without any plug-in format around it, publishing
// into a private region file instead of the user's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "carrier/CarrierSendPlugin.h"
#include "framework/BlockRunner.h"
#include "link/LinkWriter.h"
#include "tests/support/PrivateRegion.h"

namespace carriertest {

// Driven through the block runner, as any adapter drives it, without a host.
struct Carrier {
  Carrier() {
    EXPECT_NE(zqltest::privateLinkRegion(), nullptr);
    instance = std::make_unique<zqlcar::CarrierSendPlugin>();
  }

  zqlcar::CarrierSendPlugin& plugin() { return *instance; }
  void set(std::int32_t index, float plain) { plugin().setParameterPlain(index, plain); }
  // As a host's new block size or sample rate: the next block prepares again.
  void setBlockSize(std::int32_t size) {
    plugin().maxBlockSize = size;
    plugin().prepared = false;
  }
  void setSampleRate(double rate) {
    plugin().sampleRate = rate;
    plugin().prepared = false;
  }

  void run(float* const* inputs, float* const* outputs, std::int32_t frames) {
    zql::HostBlock block;
    block.inputs = inputs;
    block.outputs = outputs;
    block.numFrames = frames;
    zql::runBlock(plugin(), block);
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
    run(in, out, frames);
  }

  std::unique_ptr<zqlcar::CarrierSendPlugin> instance;
  std::vector<float> inL, inR, outL, outR;
};

inline const zqlcar::LinkBus& bus(int index) { return zqltest::privateLinkRegion()->buses[index]; }

// The newest slot of a bus.
inline const zqlcar::LinkSlot& newest(int busIndex) {
  const zqlcar::LinkBus& b = bus(busIndex);
  return b.slots[(b.writeCount - 1) % zqlcar::kLinkSlotCount];
}

}  // namespace carriertest
