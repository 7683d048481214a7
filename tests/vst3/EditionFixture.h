// The VST 3 bundle under test and the VST 2.4 build beside it (the suite's
// two arguments), loaded through our own hosts, with a known signal and
// what the region's buses hold.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkReader.h"
#include "tests/support/CarrierSettings.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/PublishedBlock.h"
#include "tests/support/StereoSignal.h"
#include "tests/support/TestArguments.h"
#include "tools/vst2hosting/VstHost.h"
#include "tools/vst3hosting/Module.h"
#include "tools/vst3hosting/PluginInstance.h"

namespace zqltest::vst3edition {

namespace vst3 = zql::vst3;
using zqlvst3hosting::AudioBlock;
using zqlvst3hosting::Module;
using zqlvst3hosting::ParameterChanges;
using zqlvst3hosting::PluginInstance;
using zqlvst3hosting::ProcessSettings;

constexpr double kSampleRate = 48000.0;
constexpr int kControls = kCarrierControls;
constexpr vst3::ParamID kMeter = 5;
constexpr vst3::ParamID kLed = 6;
constexpr vst3::ParamID kStatus = 7;
constexpr vst3::ParamID kProgramChange = 0x50726F67;  // 'Prog'

inline void setControls(PluginInstance& vst3, const Settings& s) {
  const auto values = s.normalized();
  for (int i = 0; i < kControls; ++i) {
    vst3.controller()->setParamNormalized(static_cast<vst3::ParamID>(i), values[i]);
  }
}

inline void queueControls(ParameterChanges& changes, const Settings& s) {
  const auto values = s.normalized();
  for (int i = 0; i < kControls; ++i) {
    changes.add(static_cast<vst3::ParamID>(i), 0, values[i]);
  }
}

inline void setControls(zqlvst2hosting::Host& vst2, const Settings& s) {
  const auto values = s.normalized();
  for (int i = 0; i < kControls; ++i) vst2.setParameter(i, static_cast<float>(values[i]));
}

class Edition : public testing::Test, protected RegionBuses {
 protected:
  static std::string argument(std::size_t i) {
    const auto& args = zqltest::testArguments();
    return args.size() > i ? args[i] : std::string();
  }
  static std::string bundleDir() { return argument(0); }
  static std::string vst2Library() { return argument(1); }

  // One module for the whole program, as a host keeps it loaded.
  static Module& module() {
    static Module loaded;
    if (loaded.factory() == nullptr) loaded.load(bundleDir());
    return loaded;
  }

  void SetUp() override {
    ASSERT_NE(module().factory(), nullptr) << bundleDir() << ": " << module().error();
    const auto first = makeInstance();  // makes the region on a fresh machine
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened);
  }

  // An instance started at the settings.
  std::unique_ptr<PluginInstance> makeInstance(const ProcessSettings& settings = {}) {
    auto instance = std::make_unique<PluginInstance>(*module().factory(), module().classId());
    EXPECT_TRUE(instance->ok()) << instance->error();
    if (instance->ok()) {
      EXPECT_EQ(instance->start(settings), vst3::kResultOk);
    }
    return instance;
  }

  // The VST 2.4 build, opened at the rate and block size, not yet resumed.
  std::unique_ptr<zqlvst2hosting::Host> makeVst2(int blockSize, bool timeInfo = false,
                                                 double sampleRate = kSampleRate) {
    zqlvst2hosting::HostSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    settings.answerTimeInfo = timeInfo;
    settings.recordCalls = false;
    auto host = std::make_unique<zqlvst2hosting::Host>(settings);
    EXPECT_TRUE(host->load(vst2Library())) << vst2Library() << ": " << host->error();
    host->open();
    return host;
  }
};

}  // namespace zqltest::vst3edition
