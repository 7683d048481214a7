// The VST 2.4 side of a block: the host's MIDI events in and out and its
// time information around one run of the block runner.
#pragma once

#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

// One processReplacing call; sampleFrames is at least 1.
void processBlock(Plugin& plugin, float** inputs, float** outputs, vst::VstInt32 sampleFrames);

// Appends the host's MIDI events to the incoming list.
void queueHostEvents(Plugin& plugin, const vst::VstEvents* events);

// The transport as the host reports it, or the defaults.
TransportInfo queryTransport(const Plugin& plugin);

}  // namespace zql::vst2
