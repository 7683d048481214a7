// The LV2 adapter around a plug-in that is not the carrier: the entry
// point, ports by the indices of its layout, controls into parameters,
// outputs from Plugin::outputValue, and the first block after activate
// starting from the control values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lv2/core/lv2.h"
#include "tests/lv2/support/UridMap.h"
#include "tests/lv2adapter/Lv2Probe.h"

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

namespace {

using lv2probe::Probe;

constexpr std::uint32_t kFrames = 16;

// One instance made through the descriptor, every port connected.
struct Connected {
  Connected() {
    const LV2_Feature mapFeature{LV2_URID__map, map.feature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    descriptor = lv2_descriptor(0);
    handle = descriptor->instantiate(descriptor, 48000.0, "/nowhere", features);
    probe = lv2probe::lastProbe();
    for (std::uint32_t c = 0; c < 3; ++c) outputs[c].assign(kFrames, 0.0f);
    input.assign(kFrames, 0.25f);
    descriptor->connect_port(handle, 0, input.data());
    for (std::uint32_t c = 0; c < 3; ++c)
      descriptor->connect_port(handle, 1 + c, outputs[c].data());
    for (std::uint32_t p = 0; p < 4; ++p) descriptor->connect_port(handle, 4 + p, &controls[p]);
    descriptor->connect_port(handle, 8, nullptr);
  }
  ~Connected() { descriptor->cleanup(handle); }

  void run() { descriptor->run(handle, kFrames); }
  std::vector<std::string> callNames() const {
    std::vector<std::string> names;
    for (const Probe::Call& call : probe->calls) names.emplace_back(call.what);
    return names;
  }

  zqltest::lv2::UridMap map;
  const LV2_Descriptor* descriptor = nullptr;
  LV2_Handle handle = nullptr;
  Probe* probe = nullptr;
  std::vector<float> input;
  std::vector<float> outputs[3];
  float controls[4] = {2.0f, 1.0f, -1.0f, -1.0f};  // level, mode, state, count
};

TEST(Lv2Adapter, EntryPointGivesTheDeclaredPlugin) {
  const LV2_Descriptor* descriptor = lv2_descriptor(0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor->URI, "urn:zql:tests:lv2-probe");
  EXPECT_EQ(lv2_descriptor(1), nullptr);
}

TEST(Lv2Adapter, PortsReachThePluginAndOutputsComeBack) {
  Connected c;
  ASSERT_NE(c.probe, nullptr);
  c.descriptor->activate(c.handle);
  c.controls[lv2probe::kLevel] = 5.0f;
  c.controls[lv2probe::kMode] = 2.0f;
  c.probe->state = 1.0f;
  c.probe->setParameterPlain(lv2probe::kCount, 4.0f);
  c.run();
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kLevel), 5.0f);
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kMode), 2.0f);
  ASSERT_EQ(c.probe->inputSamples.size(), 1u);
  EXPECT_EQ(c.probe->inputSamples[0], c.input);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(c.outputs[ch], std::vector<float>(kFrames, static_cast<float>(ch + 1))) << ch;
  }
  // Output ports are the plug-in's to write: what the host left there is overwritten.
  EXPECT_EQ(c.controls[lv2probe::kState], 1.0f);
  EXPECT_EQ(c.controls[lv2probe::kCount], 4.0f);

  // NaN keeps the value, out of range is clamped, and outputs never become parameters.
  c.controls[lv2probe::kLevel] = NAN;
  c.controls[lv2probe::kState] = 0.0f;
  c.run();
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kLevel), 5.0f);
  c.controls[lv2probe::kLevel] = 40.0f;
  c.run();
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kLevel), 10.0f);
  EXPECT_EQ(c.controls[lv2probe::kState], 1.0f);
}

// A port the host disconnects: the input keeps its parameter's value, the
// output is written nowhere the host can see.
TEST(Lv2Adapter, DisconnectedControlPortsAreLeftAlone) {
  Connected c;
  ASSERT_NE(c.probe, nullptr);
  c.controls[lv2probe::kLevel] = 4.0f;
  c.run();
  c.descriptor->connect_port(c.handle, 4, nullptr);
  c.descriptor->connect_port(c.handle, 6, nullptr);
  c.controls[lv2probe::kLevel] = -8.0f;
  c.controls[lv2probe::kState] = 5.0f;
  c.probe->state = 1.0f;
  c.run();
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kLevel), 4.0f);
  EXPECT_EQ(c.controls[lv2probe::kState], 5.0f);
  c.descriptor->connect_port(c.handle, 4, &c.controls[lv2probe::kLevel]);
  c.run();
  EXPECT_EQ(c.probe->getParameterPlain(lv2probe::kLevel), -8.0f);
}

// A host sets the controls, then runs: the plug-in is prepared with those
// values before the block, as a VST 2.4 host's values set before resume.
TEST(Lv2Adapter, FirstBlockAfterActivateStartsFromTheControls) {
  Connected c;
  ASSERT_NE(c.probe, nullptr);
  c.descriptor->activate(c.handle);
  c.controls[lv2probe::kLevel] = -3.0f;
  c.run();
  c.run();
  ASSERT_EQ(c.callNames(),
            (std::vector<std::string>{"prepare", "reset", "prepare", "process", "process"}));
  EXPECT_EQ(c.probe->calls[2].level, -3.0f);
  EXPECT_EQ(c.probe->calls[2].maxBlockSize, c.probe->calls[0].maxBlockSize);  // same buffers

  c.descriptor->deactivate(c.handle);
  c.descriptor->activate(c.handle);
  c.controls[lv2probe::kLevel] = 7.0f;
  c.run();
  ASSERT_EQ(c.probe->calls.size(), 8u);
  EXPECT_STREQ(c.probe->calls[5].what, "reset");
  EXPECT_STREQ(c.probe->calls[6].what, "prepare");
  EXPECT_EQ(c.probe->calls[6].level, 7.0f);
}

}  // namespace
