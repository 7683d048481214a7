// Helpers of the tool tests: a private temporary directory, WAV files in
// and out, and a region file made by the link writer. The suites say with
// ZQL_EXPECT_WAV whether the architecture under test can read and write WAV.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "link/LinkWriter.h"
#include "tests/support/TempDir.h"
#include "tools/common/SoundFile.h"

#ifndef ZQL_EXPECT_WAV
#error "ZQL_EXPECT_WAV tells whether libsndfile is there for the architecture under test"
#endif

namespace zqltools::test {

using TempDir = zqltest::TempDir;

// What a command printed and returned.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

template <typename Command>
ToolRun captured(Command command) {
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  run.status = command(out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

struct Audio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved

  std::int64_t frames() const {
    return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  }
  float at(std::int64_t frame, int channel) const {
    return samples[static_cast<std::size_t>(frame * channels + channel)];
  }
};

inline void writeWav(const std::string& path, const Audio& audio) {
  zqltools::WavWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, audio.sampleRate, audio.channels, error)) << error;
  ASSERT_TRUE(writer.write(audio.samples.data(), audio.frames(), error)) << error;
  ASSERT_TRUE(writer.close(error)) << error;
}

inline Audio readWav(const std::string& path) {
  Audio audio;
  zqltools::SoundReader reader;
  std::string error;
  if (!reader.open(path, error)) {
    ADD_FAILURE() << error;
    return audio;
  }
  audio.sampleRate = reader.sampleRate();
  audio.channels = reader.channels();
  audio.samples.resize(static_cast<std::size_t>(reader.frames() * reader.channels()));
  EXPECT_EQ(reader.read(audio.samples.data(), reader.frames()), reader.frames()) << path;
  return audio;
}

struct Unmap {
  void operator()(zqlcar::LinkRegion* region) const { munmap(region, zqlcar::kLinkRegionBytes); }
};
using MappedRegion = std::unique_ptr<zqlcar::LinkRegion, Unmap>;

// A claimed region in a file of its own, as the plug-in would make it.
inline MappedRegion makeRegion(const std::string& path) {
  const char* paths[] = {path.c_str()};
  return MappedRegion(zqlcar::detail::mapLinkRegion(paths, 1));
}

}  // namespace zqltools::test
