// Owned channel buffers with the pointer array processReplacing takes.
#pragma once

#include <cstddef>
#include <vector>

namespace zqlvst2hosting {

// Allocates one vector per channel, then collects their data pointers for data() to hand out.
// Those pointers stay valid only while no channel vector reallocates, so don't resize one obtained
// from channel(). Copying is deleted because copied pointers would still refer to the source's
// samples.
class AudioBuffers {
 public:
  AudioBuffers(int channels, int frames, float fill = 0.0f)
      : samples_(static_cast<std::size_t>(channels),
                 std::vector<float>(static_cast<std::size_t>(frames), fill)) {
    for (auto& channel : samples_) pointers_.push_back(channel.data());
  }
  AudioBuffers(const AudioBuffers&) = delete;
  AudioBuffers& operator=(const AudioBuffers&) = delete;

  float** data() { return pointers_.data(); }
  std::vector<float>& channel(int index) { return samples_[static_cast<std::size_t>(index)]; }
  int channels() const { return static_cast<int>(samples_.size()); }
  int frames() const { return samples_.empty() ? 0 : static_cast<int>(samples_[0].size()); }

 private:
  std::vector<std::vector<float>> samples_;
  std::vector<float*> pointers_;
};

}  // namespace zqlvst2hosting
