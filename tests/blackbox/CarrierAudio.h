// A prepared, running instance, a known stereo signal, and a reader of the
// region at its usual path to see what each block published.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/LinkReader.h"
#include "tests/blackbox/PluginUnderTest.h"
#include "tests/support/PrivateRegion.h"
#include "tools/vst2hosting/AudioBuffers.h"

namespace zqltest::blackbox {

// Both channels of a known signal: distinct per channel and per block, at
// most 0.5 in magnitude.
inline void fillSignal(AudioBuffers& buffers, int block) {
  const int frames = buffers.frames();
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(block * frames + i);
    buffers.channel(0)[i] = static_cast<float>(0.5 * std::sin(0.031 * t + 0.1));
    buffers.channel(1)[i] = static_cast<float>(-0.35 * std::cos(0.047 * t + 0.2));
  }
}

// Success when the first n samples of actual equal expected exactly.
inline testing::AssertionResult samplesEqual(const float* actual,
                                             const std::vector<float>& expected, int n) {
  for (int i = 0; i < n; ++i) {
    if (!(actual[i] == expected[i])) {
      return testing::AssertionFailure()
             << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return testing::AssertionSuccess();
}

// Largest magnitude among the first n frames of both channels.
inline float peakOf(AudioBuffers& buffers, int n) {
  float peak = 0.0f;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(buffers.channel(c)[i]));
  }
  return peak;
}

class CarrierAudio : public testing::Test {
 protected:
  static constexpr float kSampleRate = 48000.0f;
  static constexpr int kBlock = 256;
  static constexpr int kGainParam = 0;
  static constexpr int kBusParam = 1;
  static constexpr int kTrackOutParam = 2;
  static constexpr int kBrightenParam = 3;
  static constexpr int kHarmonicsParam = 4;

  void SetUp() override {
    ASSERT_FALSE(pluginPath().empty()) << "pass the plug-in library path as an argument";
    ASSERT_TRUE(host.load(pluginPath())) << host.error();
    lock = std::make_unique<zqltest::RegionFileLock>();
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened) << "no readable region";
  }

  // Rate, block size, both stages off at 0 dB (the carrier is then the
  // input itself), and resume.
  void start(int blockSize = kBlock) {
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, kSampleRate);
    host.dispatch(vst::effSetBlockSize, 0, blockSize);
    host.setParameter(kGainParam, 0.4f);
    host.setParameter(kBrightenParam, 0.0f);
    host.setParameter(kHarmonicsParam, 0.0f);
    host.resume();
  }

  std::array<std::uint32_t, zqlcar::kLinkBusCount> writeCounts() const {
    std::array<std::uint32_t, zqlcar::kLinkBusCount> counts{};
    for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) counts[bus] = reader.writeCount(bus);
    return counts;
  }

  // Processes one block and copies the newest block of the bus into slot;
  // fails unless that bus, and only that bus, got exactly one more block.
  testing::AssertionResult processAndRead(float** inputs, float** outputs, int frames, int bus) {
    auto expected = writeCounts();
    host.process(inputs, outputs, frames);
    ++expected[static_cast<std::size_t>(bus)];
    const auto counts = writeCounts();
    if (counts != expected) {
      auto failure = testing::AssertionFailure() << "write counts";
      for (int b = 0; b < zqlcar::kLinkBusCount; ++b) {
        failure << " bus " << b << ": " << counts[b] << " (expected " << expected[b] << ")";
      }
      return failure;
    }
    if (reader.readNewest(bus, *slot) != zqlcar::LinkReadResult::Copied) {
      return testing::AssertionFailure() << "no consistent copy of bus " << bus;
    }
    if (slot->sequence != 2 * counts[bus]) {
      return testing::AssertionFailure()
             << "sequence " << slot->sequence << " with write count " << counts[bus];
    }
    return testing::AssertionSuccess();
  }

  Host host;
  std::unique_ptr<zqltest::RegionFileLock> lock;
  zqlcar::LinkReader reader;
  std::unique_ptr<zqlcar::LinkSlot> slot = std::make_unique<zqlcar::LinkSlot>();
};

}  // namespace zqltest::blackbox
