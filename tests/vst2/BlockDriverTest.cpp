/*
 * Drives a probe plug-in through the VST2 entry points and checks what reaches it and what goes
 * back to the host. Events are handed over by dispatch and wait until the next process call, which
 * sorts them, limits them to the block and passes them on with transport data and buffers. The
 * probe records its calls and the last context it saw, while the recording host, a shared
 * instance, keeps the callbacks and supplies the time. Most tests therefore deliver or configure
 * first, process a block, and then look at these records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/vst2/ProbeEffect.h"
#include "vst2/BlockDriver.h"

namespace {

using probe::ProbeEffect;
using probe::RecordingHost;

// The right input is the negated left one, and the outputs start at 9, a value no test expects
// from processing, so cleared and untouched buffers can be told apart. The pointer arrays refer to
// the vectors declared before them, so an object must not be copied or its vectors resized.
struct StereoBuffers {
  explicit StereoBuffers(int frames, float fill = 0.5f)
      : inL(frames, fill), inR(frames, -fill), outL(frames, 9.0f), outR(frames, 9.0f) {}
  float** inputs() { return in; }
  float** outputs() { return out; }
  std::vector<float> inL, inR, outL, outR;
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
};

vst::VstMidiEvent midiEvent(int delta, unsigned char status) {
  vst::VstMidiEvent e = {};
  e.type = vst::kVstMidiType;
  e.byteSize = sizeof(e);
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<char>(status);
  // The offset also goes into the first data byte, cut to seven bits as MIDI requires.
  e.midiData[1] = static_cast<char>(delta & 0x7f);
  return e;
}

// Hands the host's events to the plug-in as effProcessEvents does.
void deliver(ProbeEffect& fx, std::vector<vst::VstMidiEvent>& events,
             std::vector<vst::VstEvent*> extra = {}) {
  std::vector<vst::VstEvent*> pointers;
  for (auto& e : events) pointers.push_back(reinterpret_cast<vst::VstEvent*>(&e));
  pointers.insert(pointers.end(), extra.begin(), extra.end());
  // VstEvents ends in an array of pointers that is declared shorter than the lists in use, so the
  // list is laid out in raw bytes with room for all of them. This storage is gone when the
  // function returns; the events must be taken over during the dispatch.
  std::vector<unsigned char> storage(sizeof(vst::VstEvents) + pointers.size() * sizeof(void*));
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = static_cast<vst::VstInt32>(pointers.size());
  std::memcpy(reinterpret_cast<unsigned char*>(list) + offsetof(vst::VstEvents, events),
              pointers.data(), pointers.size() * sizeof(void*));
  EXPECT_EQ(fx.dispatch(vst::effProcessEvents, 0, 0, list), 1);
}

TEST(BlockDriver, PreparesAgainAfterRateOrSizeChange) {
  ProbeEffect fx;
  StereoBuffers b(16);
  fx.process(b.inputs(), b.outputs(), 16);
  fx.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
  fx.process(b.inputs(), b.outputs(), 16);
  fx.dispatch(vst::effSetBlockSize, 0, 64);
  fx.process(b.inputs(), b.outputs(), 16);
  // One prepare for the first block and one for each change make three; a block without a change
  // before it would add none.
  EXPECT_EQ(fx.plugin().count("prepare"), 3);
}

TEST(BlockDriver, SortsEventsStablyAndClampsToTheBlock) {
  ProbeEffect fx;
  std::vector<vst::VstMidiEvent> events = {midiEvent(5, 0x90), midiEvent(2, 0x91),
                                           midiEvent(2, 0x92), midiEvent(7, 0x93),
                                           midiEvent(-3, 0x94)};
  deliver(fx, events);
  StereoBuffers b(4);
  fx.process(b.inputs(), b.outputs(), 4);
  const auto& seen = fx.plugin().seenEvents;
  ASSERT_EQ(seen.size(), 5u);
  // The block has 4 frames, so 5 and 7 move to the last frame, 3, and -3 moves to 0. Events at the
  // same offset keep their order of arrival: 0x91 before 0x92, and 0x90 before 0x93.
  const int offsets[] = {0, 2, 2, 3, 3};
  const unsigned char statuses[] = {0x94, 0x91, 0x92, 0x90, 0x93};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].sampleOffset, offsets[i]) << "event " << i;
    EXPECT_EQ(seen[i].data[0], statuses[i]) << "event " << i;
  }
  // The list is emptied after the block.
  fx.process(b.inputs(), b.outputs(), 4);
  EXPECT_TRUE(fx.plugin().seenEvents.empty());
}

TEST(BlockDriver, MessageSizeFollowsTheStatusByte) {
  const struct {
    unsigned char status;
    int size;
  } cases[] = {{0xC3, 2}, {0xD0, 2}, {0x90, 3}, {0xB5, 3}, {0xE0, 3}, {0xF8, 1},
               {0xF2, 3}, {0xF1, 2}, {0xF3, 2}, {0xF0, 1}, {0xFF, 1}, {0x40, 3}};
  ProbeEffect fx;
  std::vector<vst::VstMidiEvent> events;
  // All events share offset 0, so the stable sort keeps them in the order of the table and index i
  // means the same case in both lists.
  for (auto& c : cases) events.push_back(midiEvent(0, c.status));
  deliver(fx, events);
  StereoBuffers b(4);
  fx.process(b.inputs(), b.outputs(), 4);
  const auto& seen = fx.plugin().seenEvents;
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].size, cases[i].size) << "status " << int(cases[i].status);
  }
}

TEST(BlockDriver, KeepsOnlyMidiAndAtMost1024EventsPerBlock) {
  ProbeEffect fx;
  vst::VstEvent sysex = {};
  sysex.type = vst::kVstSysExType;
  std::vector<vst::VstMidiEvent> first(1000, midiEvent(1, 0x90));
  // The system exclusive event and the null pointer are dropped and take no place in the queue.
  deliver(fx, first, {&sysex, nullptr});
  std::vector<vst::VstMidiEvent> second(25, midiEvent(2, 0x80));
  deliver(fx, second);
  StereoBuffers b(8);
  fx.process(b.inputs(), b.outputs(), 8);
  const auto& seen = fx.plugin().seenEvents;
  // Both deliveries add to one queue: 1000 events from the first and 24 of the 25 from the second
  // fill it to 1024. The last one kept is thus a 0x80, and the one too many is lost.
  ASSERT_EQ(seen.size(), 1024u);
  EXPECT_EQ(seen.back().data[0], 0x80);
  // Resume discards what was queued while suspended.
  deliver(fx, second);
  fx.dispatch(vst::effMainsChanged, 0, 1);
  fx.process(b.inputs(), b.outputs(), 8);
  EXPECT_TRUE(fx.plugin().seenEvents.empty());
}

TEST(BlockDriver, TransportFromTheHostOrDefaults) {
  ProbeEffect fx;
  StereoBuffers b(8);
  fx.process(b.inputs(), b.outputs(), 8);
  // Copied, because the next process call replaces what the probe has seen.
  const zql::TransportInfo none = fx.plugin().seen.transport;
  EXPECT_FALSE(none.hasTimeInfo);
  EXPECT_FALSE(none.playing);
  EXPECT_EQ(none.tempo, 120.0);
  EXPECT_EQ(none.timeSigNumerator, 4);
  EXPECT_EQ(none.timeSigDenominator, 4);
  EXPECT_EQ(none.samplePosition, 0.0);
  auto queries = RecordingHost::instance().callsOf(vst::audioMasterGetTime);
  // One block asks the host for the time once.
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].index, 0);
  EXPECT_EQ(queries[0].value, 0x3e00);

  auto& host = RecordingHost::instance();
  host.timeInfo = true;
  host.time = {};
  host.time.samplePos = 4096.0;
  host.time.tempo = 90.0;  // not valid: the default stays
  host.time.ppqPos = 3.5;
  host.time.barStartPos = 2.0;
  host.time.cycleStartPos = 1.0;
  host.time.cycleEndPos = 9.0;
  host.time.timeSigNumerator = 7;
  host.time.timeSigDenominator = 8;
  // The flags decide which fields count. Tempo and bar start are filled in above but not flagged,
  // so they must come out as the defaults 120 and 0. The cycle positions are flagged valid without
  // the cycle being active, so 1 and 9 arrive while cycleActive stays false.
  host.time.flags = vst::kVstTransportPlaying | vst::kVstTransportRecording | vst::kVstPpqPosValid |
                    vst::kVstTimeSigValid | vst::kVstCyclePosValid;
  fx.process(b.inputs(), b.outputs(), 8);
  const zql::TransportInfo t = fx.plugin().seen.transport;
  EXPECT_TRUE(t.hasTimeInfo);
  EXPECT_TRUE(t.playing);
  EXPECT_TRUE(t.recording);
  EXPECT_FALSE(t.cycleActive);
  EXPECT_FALSE(t.tempoValid);
  EXPECT_TRUE(t.ppqValid);
  EXPECT_EQ(t.tempo, 120.0);
  EXPECT_EQ(t.ppqPosition, 3.5);
  EXPECT_EQ(t.barStartPosition, 0.0);
  EXPECT_EQ(t.cycleStart, 1.0);
  EXPECT_EQ(t.cycleEnd, 9.0);
  EXPECT_EQ(t.samplePosition, 4096.0);
  EXPECT_EQ(t.timeSigNumerator, 7);
  EXPECT_EQ(t.timeSigDenominator, 8);
}

TEST(BlockDriver, ClearsSeparateOutputsAndKeepsInPlaceOnes) {
  ProbeEffect fx;
  StereoBuffers b(16);
  fx.process(b.inputs(), b.outputs(), 16);
  // The probe must find zeros on entry, not the 9 the buffers were made with.
  EXPECT_EQ(fx.plugin().outputSamples[0], std::vector<float>(16, 0.0f));
  EXPECT_EQ(b.outR, std::vector<float>(16, 0.0f));

  // Here the outputs are the input buffers themselves. Clearing them would wipe the input before
  // the plug-in reads it, so the 0.5 has to survive.
  float* inPlace[2] = {b.inL.data(), b.inR.data()};
  fx.process(b.inputs(), inPlace, 16);
  EXPECT_EQ(fx.plugin().outputSamples[0], std::vector<float>(16, 0.5f));

  // Null channel pointers and a null output array are tolerated.
  float* partial[2] = {nullptr, b.outR.data()};
  fx.process(b.inputs(), partial, 16);
  fx.process(b.inputs(), nullptr, 16);
  fx.process(nullptr, b.outputs(), 16);
  // Two ordinary blocks and three with null pointers: the plug-in is still called for each.
  EXPECT_EQ(fx.plugin().count("process"), 5);
}

TEST(BlockDriver, BlocksWithoutFramesDoNothing) {
  ProbeEffect fx;
  StereoBuffers b(8);
  fx.process(b.inputs(), b.outputs(), 0);
  fx.process(b.inputs(), b.outputs(), -5);
  // No call at all is recorded, so not even prepare runs, and the outputs keep their fill value.
  EXPECT_TRUE(fx.plugin().calls.empty());
  EXPECT_EQ(b.outL, std::vector<float>(8, 9.0f));
}

TEST(BlockDriver, SendsOutgoingMidiOnlyWhenDeclared) {
  ProbeEffect fx;
  // The callback queues the same two events in every block, so the two halves of the test differ
  // only in midiOutput.
  fx.plugin().onProcess = [](probe::ProbePlugin& p, zql::ProcessContext&) {
    p.outEvents[0] = {3, {0x90, 60, 100}, 3};
    p.outEvents[1] = {5, {0x80, 60, 0}, 3};
    p.outEventCount = 2;
  };
  StereoBuffers b(8);
  fx.process(b.inputs(), b.outputs(), 8);
  EXPECT_TRUE(RecordingHost::instance().callsOf(vst::audioMasterProcessEvents).empty());

  fx.plugin().midiOutput = true;
  fx.process(b.inputs(), b.outputs(), 8);
  const auto& sent = RecordingHost::instance().sentEvents;
  // Only the second block's events arrive; with the first block's there would be four.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, vst::kVstMidiType);
  EXPECT_EQ(sent[0].byteSize, 32);
  EXPECT_EQ(sent[0].deltaFrames, 3);
  EXPECT_EQ(static_cast<unsigned char>(sent[0].midiData[0]), 0x90);
  // The message has three bytes, and the fourth of the VST event must be zero.
  EXPECT_EQ(sent[0].midiData[3], 0);
  EXPECT_EQ(sent[1].deltaFrames, 5);
  // The count is reset once the events are sent, so they do not go out again with a later block.
  EXPECT_EQ(fx.plugin().outEventCount, 0);
}

}  // namespace
