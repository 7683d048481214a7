// setParameter, getParameter and an empty processReplacing call.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <limits>

#include "tests/blackbox/PluginUnderTest.h"
#include "tools/vst2hosting/AudioBuffers.h"

namespace zqltest::blackbox {
namespace {

// Sends parameter writes and empty blocks to a newly loaded instance and reads the normalized
// values back. values() takes all of them at once, to compare with the defaults or to show that
// refused writes changed nothing.
constexpr int kParameterCount = 8;
using Values = std::array<float, kParameterCount>;

class ParameterCallbacks : public LoadedPlugin {
 protected:
  Values values() {
    Values v{};
    for (int i = 0; i < kParameterCount; ++i) v[i] = host.getParameter(i);
    return v;
  }
};

TEST_F(ParameterCallbacks, FreshInstanceHoldsTheDefaults) {
  const Values expected = {0.4f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
  const Values actual = values();
  for (int i = 0; i < kParameterCount; ++i)
    EXPECT_FLOAT_EQ(actual[i], expected[i]) << "index " << i;
}

TEST_F(ParameterCallbacks, StoresClampedValues) {
  const struct {
    int index;
    float value;
    float expected;
  } cases[] = {
      {0, 1.5f, 1.0f}, {0, -0.2f, 0.0f}, {3, 0.7f, 0.7f}, {1, 1.0f, 1.0f}, {4, 1e9f, 1.0f},
  };
  for (const auto& c : cases) {
    host.setParameter(c.index, c.value);
    // Compared exactly: 0.7 has to come back as the very same float, while 1.5, -0.2 and 1e9 stop
    // at the nearer end of 0 to 1.
    EXPECT_EQ(host.getParameter(c.index), c.expected)
        << "index " << c.index << " set to " << c.value;
  }
}

TEST_F(ParameterCallbacks, NanLeavesTheValueUnchanged) {
  // 0.3 is neither the default 0.4 nor a limit, so a NaN that reset or clamped the parameter would
  // show.
  host.setParameter(0, 0.3f);
  host.setParameter(0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(host.getParameter(0), 0.3f);
}

TEST_F(ParameterCallbacks, OutOfRangeIndicesChangeAndReadNothing) {
  const Values before = values();
  // -1 and 8 lie just outside 0 to 7; the two extremes would expose index arithmetic done ahead of
  // the range check.
  for (const int index : {-1, kParameterCount, INT_MIN, INT_MAX}) {
    host.setParameter(index, 0.9f);
    EXPECT_EQ(host.getParameter(index), 0.0f) << "index " << index;
  }
  EXPECT_EQ(values(), before);
}

TEST_F(ParameterCallbacks, EmptyBlockLeavesBuffersUntouched) {
  // Two different nonzero fills, so clearing a buffer or copying input to output would both be
  // noticed.
  constexpr float kInput = 0.125f;
  constexpr float kOutput = -0.5f;
  AudioBuffers inputs(2, 64, kInput);
  AudioBuffers outputs(2, 64, kOutput);
  for (const int frames : {0, -1}) {
    host.process(inputs.data(), outputs.data(), frames);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(inputs.channel(c)[i], kInput) << frames << " frames, input " << c << "@" << i;
        ASSERT_EQ(outputs.channel(c)[i], kOutput) << frames << " frames, output " << c << "@" << i;
      }
    }
  }
  EXPECT_EQ(host.calls().count(vst::audioMasterGetTime), 0u) << "an empty block reached the driver";
}

}  // namespace
}  // namespace zqltest::blackbox
