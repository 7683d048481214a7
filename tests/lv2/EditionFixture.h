// The LV2 bundle under test and the VST 2.4 build beside it (the suite's two
// arguments), a known signal, and what the region's buses hold.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkReader.h"
#include "tests/lv2/support/Lv2Host.h"
#include "tests/lv2/support/VstReference.h"
#include "tests/support/EditionSignals.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/TestArguments.h"

namespace zqltest::lv2 {

constexpr double kSampleRate = 48000.0;

// The controls as a host sets them, in plain values, and the same settings
// as the VST build's normalized values.
struct Settings {
  float gain = 0.0f;
  float bus = 0.0f;
  float mon = 0.0f;
  float tilt = 25.0f;
  float drive = 0.0f;
};

inline void setControls(Instance& lv2, const Settings& s) {
  lv2.control("gain") = s.gain;
  lv2.control("bus") = s.bus;
  lv2.control("mon") = s.mon;
  lv2.control("tilt") = s.tilt;
  lv2.control("drive") = s.drive;
}

inline void setControls(VstReference& vst, const Settings& s) {
  vst.setNormalized(0, (s.gain - -12.0f) / (18.0f - -12.0f));
  vst.setNormalized(1, s.bus / 3.0f);
  vst.setNormalized(2, s.mon / 1.0f);
  vst.setNormalized(3, s.tilt / 100.0f);
  vst.setNormalized(4, s.drive / 100.0f);
}

class Edition : public testing::Test {
 protected:
  static std::string argument(std::size_t i) {
    const auto& args = zqltest::testArguments();
    return args.size() > i ? args[i] : std::string();
  }
  static std::string bundleDir() { return argument(0); }
  static std::string vstLibrary() { return argument(1); }

  void SetUp() override {
    bundle = std::make_unique<Bundle>(bundleDir());
    ASSERT_TRUE(bundle->ok()) << "bundle " << bundleDir() << ": " << bundle->error();
    const auto first = makeInstance();  // makes the region on a fresh machine
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened);
  }

  std::unique_ptr<Instance> makeInstance(const InstanceSetup& setup = {}) {
    auto instance = std::make_unique<Instance>(*bundle, setup);
    EXPECT_TRUE(instance->ok()) << "instantiate failed";
    if (instance->ok()) instance->activate();
    return instance;
  }

  template <typename Publish>
  testing::AssertionResult published(int bus, zqlcar::LinkSlot& slot, Publish&& publish) {
    return publishedBlock(reader, bus, slot, publish);
  }

  std::unique_ptr<Bundle> bundle;
  RegionFileLock regionLock;
  zqlcar::LinkReader reader;
};

}  // namespace zqltest::lv2
