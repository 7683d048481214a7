// WAV reading and writing through libsndfile, which is loaded at run time:
// the tools build for every architecture without the library, and only the
// commands that read or write audio files need it where they run.
#pragma once

#include <cstdint>
#include <string>

namespace zqltools {

// The name the library is loaded by.
constexpr const char* kLibraryName = "libsndfile.so.1";

// True when libsndfile can be loaded; otherwise why explains it.
bool available(std::string& why);

// An audio file opened for reading, samples as floats.
class SoundReader {
 public:
  SoundReader() = default;
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  bool open(const std::string& path, std::string& error);
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  // Reads up to frames interleaved frames; returns the number read.
  std::int64_t read(float* interleaved, std::int64_t frames);

 private:
  void* file_ = nullptr;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
};

// A WAV file of 32-bit float samples, written as it goes.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& path, int sampleRate, int channels, std::string& error);
  bool write(const float* interleaved, std::int64_t frames, std::string& error);
  // Finishes the header; false when the file could not be completed.
  bool close(std::string& error);
  bool isOpen() const { return file_ != nullptr; }

 private:
  void* file_ = nullptr;
};

}  // namespace zqltools
