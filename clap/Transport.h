// The transport of a block, as the framework reads it, from the host's
// transport record.
#pragma once

#include "clap/abi/ClapInterface.h"
#include "framework/ProcessContext.h"

namespace zql::clap {

// No record, or one without the seconds timeline: no time information. The
// sample position is the seconds position times the sample rate, to the
// nearest frame; tempo, beats, bar start, loop and time signature as far as
// the flags declare them.
TransportInfo transportInfo(const EventTransport* transport, double sampleRate);

}  // namespace zql::clap
