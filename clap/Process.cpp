// One process call: the main ports' channels, the parameter events, the
// transport, one run of the block runner, then the values to report.
#include <algorithm>
#include <limits>

#include "clap/Instance.h"
#include "clap/Transport.h"
#include "framework/BlockRunner.h"

namespace zql::clap {
namespace {

// Channel c of the port's 32-bit buffers, or null where the host gives none.
template <typename Buffer>
void pointChannels(const Buffer* port, std::uint32_t portCount, std::vector<float*>& channels) {
  const bool usable = port != nullptr && portCount > 0 && port->data32 != nullptr;
  for (std::size_t c = 0; c < channels.size(); ++c) {
    channels[c] = usable && c < port->channel_count ? port->data32[c] : nullptr;
  }
}

}  // namespace

std::int32_t Instance::process(const Process& process) {
  applyEvents(process.in_events);
  if (process.frames_count > 0) {
    pointChannels(process.audio_inputs, process.audio_inputs_count, inputs_);
    pointChannels(process.audio_outputs, process.audio_outputs_count, outputs_);
    const auto frames = static_cast<std::int32_t>(
        std::min<std::uint32_t>(process.frames_count, std::numeric_limits<std::int32_t>::max()));
    const HostBlock block{inputs_.data(), outputs_.data(), frames,
                          transportInfo(process.transport, plugin_->sampleRate)};
    runBlock(*plugin_, block);
  }
  reportValues(process.out_events);
  return kProcessContinue;
}

}  // namespace zql::clap
