// Texts the dispatcher copies into host buffers: parameter names, units and
// displays, and the limits and bounds of every copy.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "tests/blackbox/HostMemory.h"
#include "tests/blackbox/PluginUnderTest.h"

namespace zqltest::blackbox {
namespace {

using DispatcherTexts = LoadedPlugin;
using TextBuffer = std::array<char, 128>;

// A loose row accepts a display that isn't empty and contains the given part, so "25" matches both
// "25" and "25.0". An exact row must match in full.
TEST_F(DispatcherTexts, ParameterNamesUnitsAndDefaultDisplays) {
  // display: the exact default text, or (loose) a part the final format keeps.
  const struct {
    const char* name;
    const char* unit;
    const char* display;
    bool exact;
  } cases[] = {
      {"Send Gain", "dB", "0.0", false}, {"Send Bus", "", "Bus 1", true},
      {"Track Out", "", "Thru", true},   {"Brighten", "%", "25", false},
      {"Harmonics", "%", "0", false},    {"Signal", "", "0", true},
      {"Active", "", "0", true},         {"Status", "", "", false},
  };
  for (int i = 0; i < 8; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(host.parameterName(i), c.name) << "index " << i;
    EXPECT_EQ(host.parameterLabel(i), c.unit) << "index " << i;
    const std::string display = host.parameterDisplay(i);
    if (c.exact) {
      EXPECT_EQ(display, c.display) << "index " << i;
    } else {
      EXPECT_FALSE(display.empty()) << "index " << i;
      EXPECT_NE(display.find(c.display), std::string::npos) << "index " << i << ": " << display;
    }
  }
}

// Every copy ends with its terminator, within the opcode's limit, and writes
// nothing past it; checked at every program, so at more than one display.
TEST_F(DispatcherTexts, CopiesAreTerminatedAndBounded) {
  const struct {
    const char* name;
    vst::VstInt32 opcode;
    // How many indices to try; opcodes that ignore the index are called once, with 0.
    int indices;
    // Longest text allowed, without its terminator.
    std::size_t limit;
  } cases[] = {
      {"effGetParamName", vst::effGetParamName, 8, 31},
      {"effGetParamLabel", vst::effGetParamLabel, 8, 31},
      {"effGetParamDisplay", vst::effGetParamDisplay, 8, 31},
      {"effGetProgramNameIndexed", vst::effGetProgramNameIndexed, 4, 24},
      {"effGetProgramName", vst::effGetProgramName, 1, 24},
      {"effGetEffectName", vst::effGetEffectName, 1, 32},
      {"effGetVendorString", vst::effGetVendorString, 1, 64},
      {"effGetProductString", vst::effGetProductString, 1, 64},
  };
  for (int program = 0; program < 4; ++program) {
    // The program number travels in the value argument, not the index.
    host.dispatch(vst::effSetProgram, 0, program);
    for (const auto& c : cases) {
      for (int index = 0; index < c.indices; ++index) {
        // At 128 bytes it is larger than the highest limit plus terminator, 65, so a moderate
        // overrun stays inside the buffer and shows as changed marker bytes.
        TextBuffer buffer;
        markUntouched(buffer);
        host.dispatch(c.opcode, index, 0, buffer.data());
        // One byte more than the limit is searched, as a text of full length has its terminator
        // there: with limit 24, at offset 24.
        const void* end = std::memchr(buffer.data(), '\0', c.limit + 1);
        // Must stop the test here, because the length below is computed from this pointer.
        ASSERT_NE(end, nullptr) << c.name << " index " << index << ": no terminator within "
                                << c.limit + 1 << " bytes";
        // "TAMBRIL Send" has length 12 and its terminator at offset 12, so every byte from 13 on
        // must still hold the marker.
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - buffer.data());
        EXPECT_TRUE(untouchedFrom(buffer, length + 1))
            << c.name << " index " << index << " program " << program
            << " wrote past its terminator";
      }
    }
  }
}

TEST_F(DispatcherTexts, InvalidIndicesWriteNothing) {
  const struct {
    const char* name;
    vst::VstInt32 opcode;
  } opcodes[] = {
      {"effGetParamName", vst::effGetParamName},
      {"effGetParamLabel", vst::effGetParamLabel},
      {"effGetParamDisplay", vst::effGetParamDisplay},
      {"effGetProgramNameIndexed", vst::effGetProgramNameIndexed},
  };
  for (const auto& c : opcodes) {
    // The first invalid index, as there are four programs and eight parameters. Together with -1
    // and the int extremes it tests both ends of the range check.
    const int count = c.opcode == vst::effGetProgramNameIndexed ? 4 : 8;
    for (const int index : {-1, count, INT_MAX, INT_MIN}) {
      TextBuffer buffer;
      markUntouched(buffer);
      // Answering 0 is not enough: even an empty text would change the first byte and fail the
      // next check.
      EXPECT_EQ(host.dispatch(c.opcode, index, 0, buffer.data()), 0) << c.name << " " << index;
      EXPECT_TRUE(untouchedFrom(buffer)) << c.name << " index " << index;
    }
  }
}

}  // namespace
}  // namespace zqltest::blackbox
