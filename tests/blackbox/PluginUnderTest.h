// The plug-in library under test (the suite's argument) and a fixture that
// holds one freshly loaded instance of it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/TestArguments.h"
#include "tools/vst2hosting/AudioBuffers.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqltest::blackbox {

using zqlvst2hosting::AudioBuffers;
using zqlvst2hosting::Host;
using zqlvst2hosting::HostCall;

// The suite's argument; empty when none.
inline std::string pluginPath() {
  const auto& args = zqltest::testArguments();
  return args.empty() ? std::string() : args.back();
}

class LoadedPlugin : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pluginPath().empty()) << "pass the plug-in library path as an argument";
    ASSERT_TRUE(host.load(pluginPath())) << host.error();
  }

  Host host;
};

}  // namespace zqltest::blackbox
