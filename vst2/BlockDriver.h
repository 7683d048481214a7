// The VST 2.4 side of a block: the host's MIDI events in and out and its
// time information around one run of the block runner.
#pragma once

#include "framework/Plugin.h"
#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

// Staging records for outgoing MIDI, kept in the plug-in's host storage.
struct OutgoingEventStaging {
  vst::VstMidiEvent midiEvents[kMaxEvents];
  vst::VstEvent* pointers[kMaxEvents];
  // Laid out as VstEvents, with room for every pointer.
  struct {
    vst::VstInt32 numEvents;
    vst::VstIntPtr reserved;
    vst::VstEvent* events[kMaxEvents];
  } record;
};
static_assert(sizeof(OutgoingEventStaging) <= sizeof(HostEventStorage));
static_assert(alignof(OutgoingEventStaging) <= alignof(HostEventStorage));

// Starts the staging records' lifetime; called once per instance.
void prepareEventStaging(Plugin& plugin);

// One processReplacing call; sampleFrames is at least 1.
void processBlock(Plugin& plugin, float** inputs, float** outputs, vst::VstInt32 sampleFrames);

// Appends the host's MIDI events to the incoming list.
void queueHostEvents(Plugin& plugin, const vst::VstEvents* events);

// The transport as the host reports it, or the defaults.
TransportInfo queryTransport(const Plugin& plugin);

}  // namespace zql::vst2
