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

// Stereo buffers with a known signal: distinct per channel and block.
struct Stereo {
  explicit Stereo(int frames) : left(frames), right(frames) {}
  void fill(int block) {
    const int frames = static_cast<int>(left.size());
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(block * frames + i);
      left[i] = static_cast<float>(0.5 * std::sin(0.031 * t + 0.1));
      right[i] = static_cast<float>(-0.35 * std::cos(0.047 * t + 0.2));
    }
  }
  float* channels[2] = {nullptr, nullptr};
  float** data() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  std::vector<float> left;
  std::vector<float> right;
};

// Bit for bit, so that NaNs and signed zeros compare too.
inline testing::AssertionResult sameBits(const float* actual, const float* expected, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0) {
      return testing::AssertionFailure()
             << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return testing::AssertionSuccess();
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

  // Runs `publish` and copies the one block it published on the bus.
  template <typename Publish>
  testing::AssertionResult published(int bus, zqlcar::LinkSlot& slot, Publish&& publish) {
    const std::uint32_t before = reader.writeCount(bus);
    publish();
    const std::uint32_t after = reader.writeCount(bus);
    if (after != before + 1) {
      return testing::AssertionFailure()
             << "bus index " << bus << " went from " << before << " to " << after << " blocks";
    }
    if (reader.readNewest(bus, slot) != zqlcar::LinkReadResult::Copied) {
      return testing::AssertionFailure() << "no consistent copy of the newest block";
    }
    return testing::AssertionSuccess();
  }

  std::unique_ptr<Bundle> bundle;
  RegionFileLock regionLock;
  zqlcar::LinkReader reader;
};

}  // namespace zqltest::lv2
