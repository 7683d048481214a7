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
#include "tests/support/CarrierSettings.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/PublishedBlock.h"
#include "tests/support/StereoSignal.h"
#include "tests/support/TestArguments.h"

namespace zqltest::lv2 {

constexpr double kSampleRate = 48000.0;

using zqltest::Settings;

inline void setControls(Instance& lv2, const Settings& s) {
  lv2.control("gain") = s.gain;
  lv2.control("bus") = s.bus;
  lv2.control("mon") = s.mon;
  lv2.control("tilt") = s.tilt;
  lv2.control("drive") = s.drive;
}

// Values go to the VST by index, so normalized() must yield them in its parameter order; the LV2
// overload above sets plain values by port symbol instead.
inline void setControls(VstReference& vst, const Settings& s) {
  const auto normalized = s.normalized();
  for (int i = 0; i < kCarrierControls; ++i) vst.setNormalized(i, normalized[i]);
}

using zqltest::sameBits;
using zqltest::sameBlock;
using zqltest::Stereo;

class Edition : public testing::Test, protected zqltest::RegionBuses {
 protected:
  // A missing argument reads as an empty string, so a wrong command line shows up as a bundle or
  // library error with its message, not as a read past the end.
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

  // EXPECT lets a non-void function go on after a failure, where ASSERT would not compile. A
  // failed instance is therefore returned without being activated, never as null.
  std::unique_ptr<Instance> makeInstance(const InstanceSetup& setup = {}) {
    auto instance = std::make_unique<Instance>(*bundle, setup);
    EXPECT_TRUE(instance->ok()) << "instantiate failed";
    if (instance->ok()) instance->activate();
    return instance;
  }

  // Instances are made from this bundle; a test's local ones are destroyed before the fixture
  // releases it.
  std::unique_ptr<Bundle> bundle;
};

}  // namespace zqltest::lv2
