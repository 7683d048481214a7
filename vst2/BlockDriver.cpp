/*
 * Carries one VST 2 audio block between the host and the plug-in's own block runner. MIDI events
 * from the host are first queued on the plugin, then sorted and clamped when the block is
 * processed. The transport is asked for just before the block runs, and events the block produced
 * go to the host just after it. The queues live in the plugin, while the outgoing records live in
 * the notifier's staging area.
 */
#include "vst2/BlockDriver.h"

#include <algorithm>
#include <cstring>

#include "framework/BlockRunner.h"
#include "vst2/VstHostNotifier.h"

namespace zql::vst2 {
namespace {

constexpr vst::VstIntPtr kTimeInfoMask = vst::kVstPpqPosValid | vst::kVstTempoValid |
                                         vst::kVstBarsValid | vst::kVstCyclePosValid |
                                         vst::kVstTimeSigValid;  // 0x3e00

// Channel messages 0xC0 to 0xDF have one data byte and the other channel messages two: 0xC5 & 0xE0
// is 0xC0, giving 2, while 0x90 gives 3. The mask 0xFD drops bit 1, so 0xF1 and 0xF3 both match
// and give 2.
std::uint8_t midiMessageSize(std::uint8_t status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
  if (status == 0xF2) return 3;
  if ((status & 0xFD) == 0xF1) return 2;
  return 1;
}

// Stable insertion sort by offset: equal offsets keep their arrival order.
void sortByOffset(MidiEvent* events, std::int32_t count) {
  for (std::int32_t i = 1; i < count; ++i) {
    const MidiEvent moving = events[i];
    std::int32_t j = i;
    // The strict comparison stops at an equal offset, which is what keeps the sort stable.
    while (j > 0 && events[j - 1].sampleOffset > moving.sampleOffset) {
      events[j] = events[j - 1];
      --j;
    }
    events[j] = moving;
  }
}

// In frame order, each within the block.
void orderEventsForBlock(Plugin& plugin, std::int32_t frames) {
  if (plugin.inEventCount >= 2) sortByOffset(plugin.inEvents, plugin.inEventCount);
  for (std::int32_t i = 0; i < plugin.inEventCount; ++i) {
    // Late events move to the last frame: in a block of 64, offset 70 becomes 63. Clamping cannot
    // upset the sorted order, since it lowers only the tail to one shared value.
    if (plugin.inEvents[i].sampleOffset >= frames) plugin.inEvents[i].sampleOffset = frames - 1;
  }
}

void sendOutgoingEvents(Plugin& plugin) {
  VstHostNotifier* host = vstHostOf(plugin);
  if (plugin.outEventCount == 0 || host == nullptr || !plugin.midiOutput) return;
  // The host receives pointers to these records, so they are built in storage that outlasts this
  // function, without allocating per block.
  OutgoingEventStaging& staging = host->staging;
  const std::int32_t count = std::min(plugin.outEventCount, kMaxEvents);
  for (std::int32_t i = 0; i < count; ++i) {
    const MidiEvent& source = plugin.outEvents[i];
    vst::VstMidiEvent& event = staging.midiEvents[i];
    // Clears what an earlier block left, so that fields not set below are zero.
    std::memset(&event, 0, sizeof(event));
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
    event.deltaFrames = source.sampleOffset;
    std::memcpy(event.midiData, source.data, 3);
    staging.pointers[i] = reinterpret_cast<vst::VstEvent*>(&event);
  }
  staging.record.numEvents = count;
  staging.record.reserved = 0;
  std::copy_n(staging.pointers, count, staging.record.events);
  host->hostCallback(host->effect, vst::audioMasterProcessEvents, 0, 0, &staging.record, 0.0f);
  // The events have been handed over; without this reset they would be sent again with the next
  // block.
  plugin.outEventCount = 0;
}

}  // namespace

// Without a notifier or time info, the defaults of TransportInfo come back and hasTimeInfo is not
// set here.
TransportInfo queryTransport(const Plugin& plugin) {
  TransportInfo transport;
  const VstHostNotifier* host = vstHostOf(plugin);
  if (host == nullptr) return transport;
  // The callback returns the address of the host's time record as an integer. The mask is only a
  // request, so the flags in the record decide which optional fields are copied; the others keep
  // their defaults.
  const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
      host->hostCallback(host->effect, vst::audioMasterGetTime, 0, kTimeInfoMask, nullptr, 0.0f));
  if (time == nullptr) return transport;
  const vst::VstInt32 flags = time->flags;
  transport.hasTimeInfo = true;
  transport.playing = (flags & vst::kVstTransportPlaying) != 0;
  transport.recording = (flags & vst::kVstTransportRecording) != 0;
  transport.cycleActive = (flags & vst::kVstTransportCycleActive) != 0;
  transport.tempoValid = (flags & vst::kVstTempoValid) != 0;
  transport.ppqValid = (flags & vst::kVstPpqPosValid) != 0;
  if (transport.tempoValid) transport.tempo = time->tempo;
  if (transport.ppqValid) transport.ppqPosition = time->ppqPos;
  if (flags & vst::kVstBarsValid) transport.barStartPosition = time->barStartPos;
  if (flags & vst::kVstCyclePosValid) {
    transport.cycleStart = time->cycleStartPos;
    transport.cycleEnd = time->cycleEndPos;
  }
  transport.samplePosition = time->samplePos;
  if (flags & vst::kVstTimeSigValid) {
    transport.timeSigNumerator = time->timeSigNumerator;
    transport.timeSigDenominator = time->timeSigDenominator;
  }
  return transport;
}

void processBlock(Plugin& plugin, float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
  // Must precede runBlock, which then finds the events in frame order.
  orderEventsForBlock(plugin, sampleFrames);
  // The transport is built in place: no copy of it per block.
  const HostBlock block{inputs, outputs, sampleFrames, queryTransport(plugin)};
  runBlock(plugin, block);
  sendOutgoingEvents(plugin);
}

void queueHostEvents(Plugin& plugin, const vst::VstEvents* events) {
  if (events == nullptr || events->numEvents < 1) return;
  vst::VstEvent* const* list = events->events;  // numEvents entries, not 2
  for (vst::VstInt32 i = 0; i < events->numEvents; ++i) {
    const vst::VstEvent* event = list[i];
    // Other event types have a different layout behind the common header, so the cast below holds
    // only for MIDI events.
    if (event == nullptr || event->type != vst::kVstMidiType) continue;
    // When the queue is full, the rest of the host's list is dropped and the events already queued
    // stay.
    if (plugin.inEventCount >= kMaxEvents) return;
    const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
    MidiEvent& entry = plugin.inEvents[plugin.inEventCount++];
    // A negative offset becomes frame 0. The upper bound waits for processBlock, where the block's
    // length is known.
    entry.sampleOffset = std::max(midi->deltaFrames, 0);
    for (int b = 0; b < 3; ++b) entry.data[b] = static_cast<std::uint8_t>(midi->midiData[b]);
    entry.size = midiMessageSize(entry.data[0]);
  }
}

}  // namespace zql::vst2
