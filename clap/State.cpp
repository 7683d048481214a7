// The state extension: the plug-in's state chunk, the same bytes as every
// other edition saves, written and read through the host's streams. A load
// takes the whole stream and applies it only when the chunk is accepted.
#include <cstdint>
#include <vector>

#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace zql::clap {
namespace {

// Far above any chunk of ours; a stream that goes on is refused.
constexpr std::size_t kLargestState = std::size_t{16} << 20;
constexpr std::size_t kReadStep = 4096;

bool writeAll(const OStream& stream, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t wrote = stream.write(&stream, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0 || static_cast<std::uint64_t>(wrote) > bytes.size() - done) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool readAll(const IStream& stream, std::vector<std::uint8_t>& bytes) {
  std::uint8_t step[kReadStep];
  for (;;) {
    const std::int64_t got = stream.read(&stream, step, sizeof(step));
    if (got == 0) return true;
    if (got < 0 || static_cast<std::uint64_t>(got) > sizeof(step)) return false;
    if (bytes.size() + static_cast<std::size_t>(got) > kLargestState) return false;
    bytes.insert(bytes.end(), step, step + got);
  }
}

Instance* mainThreadInstance(const Plugin* plugin, const char* refusal) {
  Instance* instance = instanceOf(plugin);
  if (instance == nullptr || instance->stage() == Stage::Created) return nullptr;
  if (!instance->onMainThread()) {
    instance->complain(refusal);
    return nullptr;
  }
  return instance;
}

bool save(const Plugin* plugin, const OStream* stream) {
  Instance* instance = mainThreadInstance(plugin, "state save off the main thread");
  if (instance == nullptr || stream == nullptr || stream->write == nullptr) return false;
  try {
    return writeAll(*stream, instance->plugin().buildChunk());
  } catch (...) {
    return false;
  }
}

bool load(const Plugin* plugin, const IStream* stream) {
  Instance* instance = mainThreadInstance(plugin, "state load off the main thread");
  if (instance == nullptr || stream == nullptr || stream->read == nullptr) return false;
  try {
    std::vector<std::uint8_t> bytes;
    if (!readAll(*stream, bytes)) return false;
    if (instance->plugin().loadChunk(bytes.data(), bytes.size()) != 1) return false;
    instance->valuesChangedByPlugin();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

const PluginState kStateExtension{save, load};

}  // namespace zql::clap
