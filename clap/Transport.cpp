/*
 * Converts the host's transport record into the framework's, copying a group of fields only when
 * its flag is set and leaving the others at their defaults.
 */
#include "clap/Transport.h"

#include <cmath>

namespace zql::clap {
namespace {

// Fixed point with 31 fractional bits: 3221225472 is 1.5 beats.
double beats(BeatTime time) { return static_cast<double>(time) / kBeatTimeFactor; }
double seconds(SecTime time) { return static_cast<double>(time) / kSecTimeFactor; }

}  // namespace

TransportInfo transportInfo(const EventTransport* transport, double sampleRate) {
  TransportInfo info;
  if (transport == nullptr) return info;
  const std::uint32_t flags = transport->flags;
  if ((flags & kTransportHasSecondsTimeline) == 0) return info;
  // A stored 1073741824 is 0.5 seconds, which at 48000 Hz gives frame 24000.
  const double position = std::round(seconds(transport->song_pos_seconds) * sampleRate);
  // The stored time is an integer, so only the sample rate can make this non-finite.
  if (!std::isfinite(position)) return info;
  info.hasTimeInfo = true;
  info.samplePosition = position;
  info.playing = (flags & kTransportIsPlaying) != 0;
  info.recording = (flags & kTransportIsRecording) != 0;
  info.cycleActive = (flags & kTransportIsLoopActive) != 0;
  if ((flags & kTransportHasTempo) != 0 && std::isfinite(transport->tempo) &&
      transport->tempo > 0.0) {
    info.tempoValid = true;
    info.tempo = transport->tempo;
  }
  if ((flags & kTransportHasBeatsTimeline) != 0) {
    info.ppqValid = true;
    info.ppqPosition = beats(transport->song_pos_beats);
    info.barStartPosition = beats(transport->bar_start);
    // Loop bounds need both the loop and the beats flag; the bounds in seconds are not read.
    if (info.cycleActive) {
      info.cycleStart = beats(transport->loop_start_beats);
      info.cycleEnd = beats(transport->loop_end_beats);
    }
  }
  // A zero on either side leaves the default signature in place.
  if ((flags & kTransportHasTimeSignature) != 0 && transport->tsig_num > 0 &&
      transport->tsig_denom > 0) {
    info.timeSigNumerator = transport->tsig_num;
    info.timeSigDenominator = transport->tsig_denom;
  }
  return info;
}

}  // namespace zql::clap
