// Host memory for effProcessEvents, built from a compact description so
// that short inputs can make long lists, and the MIDI events the plug-in
// must take from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/ProcessContext.h"
#include "tests/fuzz/FuzzInput.h"
#include "vst2/abi/VstInterface.h"

namespace zqlfuzz {

// One event: a null pointer, a SysEx event, an event of another type or a
// MIDI event, with its frame, bytes and the fields the plug-in ignores.
struct EventShape {
  std::uint8_t form = 0;
  std::int32_t deltaFrames = 0;
  std::uint8_t bytes[4] = {};
  std::int32_t other = 0;

  static EventShape read(FuzzInput& in) {
    EventShape shape;
    shape.form = in.byte();
    shape.deltaFrames = in.number<std::int32_t>();
    for (std::uint8_t& b : shape.bytes) b = in.byte();
    shape.other = in.number<std::int32_t>();
    return shape;
  }

  bool isNull() const { return form % 8 == 0; }
  std::int32_t type() const {
    switch (form % 8) {
      case 1:
        return vst::kVstSysExType;
      case 2:
        return other == vst::kVstMidiType ? vst::kVstSysExType : other;
      default:
        return vst::kVstMidiType;
    }
  }
};

// Length of a MIDI message by its status byte.
inline std::uint8_t messageSize(std::uint8_t status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
  if (status == 0xF2) return 3;
  return (status & 0xFD) == 0xF1 ? 2 : 1;
}

class HostEventList {
 public:
  // count pointers; pointer i follows shape i % shapes.size() (all null
  // without shapes). The record has room for exactly count pointers.
  HostEventList(const std::vector<EventShape>& shapes, std::int32_t count) {
    const std::size_t pointers = count > 0 ? static_cast<std::size_t>(count) : 0;
    record_ = std::make_unique<std::byte[]>(kPointersAt + pointers * sizeof(vst::VstEvent*));
    const vst::VstIntPtr reserved = 0;
    std::memcpy(record_.get(), &count, sizeof count);
    std::memcpy(record_.get() + offsetof(vst::VstEvents, reserved), &reserved, sizeof reserved);
    for (std::size_t i = 0; i < pointers; ++i) {
      vst::VstEvent* pointer = nullptr;
      if (!shapes.empty()) pointer = make(shapes[i % shapes.size()]);
      std::memcpy(record_.get() + kPointersAt + i * sizeof pointer, &pointer, sizeof pointer);
    }
  }

  const vst::VstEvents* get() const {
    return reinterpret_cast<const vst::VstEvents*>(record_.get());
  }
  // The MIDI events in the order they arrive, as the plug-in must store them.
  const std::vector<zql::MidiEvent>& midi() const { return midi_; }

 private:
  static constexpr std::size_t kPointersAt = offsetof(vst::VstEvents, events);

  vst::VstEvent* make(const EventShape& shape) {
    if (shape.isNull()) return nullptr;
    auto event = std::make_unique<vst::VstMidiEvent>();
    event->type = shape.type();
    event->byteSize = sizeof(vst::VstMidiEvent);
    event->deltaFrames = shape.deltaFrames;
    event->flags = shape.other;
    event->noteLength = shape.other;
    std::memcpy(event->midiData, shape.bytes, sizeof event->midiData);
    event->detune = static_cast<char>(shape.other >> 8);
    if (event->type == vst::kVstMidiType) {
      zql::MidiEvent entry;
      entry.sampleOffset = std::max(shape.deltaFrames, 0);
      std::memcpy(entry.data, shape.bytes, 3);
      entry.size = messageSize(shape.bytes[0]);
      midi_.push_back(entry);
    }
    events_.push_back(std::move(event));
    return reinterpret_cast<vst::VstEvent*>(events_.back().get());
  }

  std::unique_ptr<std::byte[]> record_;
  std::vector<std::unique_ptr<vst::VstMidiEvent>> events_;
  std::vector<zql::MidiEvent> midi_;
};

}  // namespace zqlfuzz
