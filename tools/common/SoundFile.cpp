/*
 * Reads and writes sound files as interleaved floats through libsndfile, which is loaded at run
 * time on first use. A single shared table holds the library's functions, or the reason why they
 * are unavailable. Both open methods check that reason first, so a non-null file_ implies a loaded
 * library and the other methods can call it directly.
 */
#include "tools/common/SoundFile.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <mutex>

namespace zqltools {
namespace {

// The entry points we use, typed by libsndfile's own declarations.
struct Library {
  // decltype only names the type and does not refer to the function, so the program needs the
  // header but no link to the library.
  decltype(&::sf_open) open = nullptr;
  decltype(&::sf_close) close = nullptr;
  decltype(&::sf_readf_float) readFloat = nullptr;
  decltype(&::sf_writef_float) writeFloat = nullptr;
  decltype(&::sf_strerror) errorText = nullptr;
  std::string failure;  // empty once loaded
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& function, std::string& failure) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  // Names the missing symbol, as this text is what the user ends up seeing.
  if (function == nullptr) failure = std::string(kLibraryName) + " has no " + name;
  return function != nullptr;
}

const Library& library() {
  static Library lib;
  static std::once_flag loaded;
  // Runs once even with several threads asking. A failure is kept too: later calls report the same
  // reason without trying again.
  std::call_once(loaded, [] {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      lib.failure = std::string(
                        "WAV files need libsndfile (Debian package libsndfile1), which "
                        "cannot be loaded here: ") +
                    (reason != nullptr ? reason : kLibraryName);
      return;
    }
    // Kept loaded for the life of the process.
    if (!resolve(handle, "sf_open", lib.open, lib.failure) ||
        !resolve(handle, "sf_close", lib.close, lib.failure) ||
        !resolve(handle, "sf_readf_float", lib.readFloat, lib.failure) ||
        !resolve(handle, "sf_writef_float", lib.writeFloat, lib.failure) ||
        !resolve(handle, "sf_strerror", lib.errorText, lib.failure)) {
      // The chain stops at the first missing symbol, so the table may be half filled; callers go
      // by failure.
      lib.open = nullptr;
    }
  });
  return lib;
}

SNDFILE* handleOf(void* file) { return static_cast<SNDFILE*>(file); }

std::string lastError(const Library& lib, void* file) {
  const char* text = lib.errorText(handleOf(file));
  return text != nullptr ? text : "unknown error";
}

}  // namespace

bool available(std::string& why) {
  // Overwrites why in either case, leaving it empty on success.
  why = library().failure;
  return why.empty();
}

SoundReader::~SoundReader() {
  if (file_ != nullptr) library().close(handleOf(file_));
}

bool SoundReader::open(const std::string& path, std::string& error) {
  const Library& lib = library();
  if (!lib.failure.empty()) {
    error = lib.failure;
    return false;
  }
  SF_INFO info{};
  file_ = lib.open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) {
    // There is no handle after a failed open; given null, libsndfile reports the error of that
    // last attempt.
    error = "cannot read " + path + ": " + lastError(lib, nullptr);
    return false;
  }
  sampleRate_ = info.samplerate;
  channels_ = info.channels;
  frames_ = info.frames;
  return true;
}

std::int64_t SoundReader::read(float* interleaved, std::int64_t frames) {
  if (file_ == nullptr || frames <= 0) return 0;
  // Counts frames, not samples: 512 stereo frames need room for 1024 floats. Fewer than asked,
  // down to 0, means the end of the file.
  return library().readFloat(handleOf(file_), interleaved, frames);
}

WavWriter::~WavWriter() {
  // A destructor cannot report failure; call close first to learn whether the file was finished.
  std::string ignored;
  close(ignored);
}

bool WavWriter::open(const std::string& path, int sampleRate, int channels, std::string& error) {
  const Library& lib = library();
  if (!lib.failure.empty()) {
    error = lib.failure;
    return false;
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  file_ = lib.open(path.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + lastError(lib, nullptr);
    return false;
  }
  return true;
}

bool WavWriter::write(const float* interleaved, std::int64_t frames, std::string& error) {
  if (file_ == nullptr) {
    error = "no file open";
    return false;
  }
  if (frames <= 0) return true;
  const Library& lib = library();
  // A short count is treated as an error, not retried.
  if (lib.writeFloat(handleOf(file_), interleaved, frames) != frames) {
    error = "cannot write: " + lastError(lib, file_);
    return false;
  }
  return true;
}

bool WavWriter::close(std::string& error) {
  if (file_ == nullptr) return true;
  const int result = library().close(handleOf(file_));
  // Cleared whatever the result, so a second close, or the destructor's, does not release the
  // handle twice.
  file_ = nullptr;
  if (result != 0) {
    error = "cannot finish the file";
    return false;
  }
  return true;
}

}  // namespace zqltools
