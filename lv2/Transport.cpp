#include "lv2/Transport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lv2/BlockLength.h"
#include "lv2/time/time.h"

namespace zql::lv2 {

Transport::Transport(const LV2_URID_Map* map, const LV2_Options_Option* options) {
  const std::int32_t announced = announcedSequenceSize(options, map);
  const std::uint32_t limit =
      announced > 0 ? static_cast<std::uint32_t>(announced) : kUnannouncedSequenceSize;
  bodyLimit_ = limit > sizeof(LV2_Atom) ? limit - static_cast<std::uint32_t>(sizeof(LV2_Atom)) : 0;
  if (map == nullptr || map->map == nullptr) return;
  const auto uri = [map](const char* text) { return map->map(map->handle, text); };
  uris_.object = uri(LV2_ATOM__Object);
  uris_.blank = uri(LV2_ATOM__Blank);
  uris_.position = uri(LV2_TIME__Position);
  uris_.speed = uri(LV2_TIME__speed);
  uris_.frame = uri(LV2_TIME__frame);
  uris_.atomFloat = uri(LV2_ATOM__Float);
  uris_.atomDouble = uri(LV2_ATOM__Double);
  uris_.atomInt = uri(LV2_ATOM__Int);
  uris_.atomLong = uri(LV2_ATOM__Long);
  mapped_ = true;
}

namespace {

std::uint32_t valueSize(const LV2_Atom_Event& event) { return event.body.size; }
std::uint32_t valueSize(const LV2_Atom_Property_Body& property) { return property.value.size; }

// The elements packed one after another in `size` bytes from `first`, each
// padded to 8 bytes: events of a sequence, or properties of an object.
// Calls visit(element) for every element that lies wholly inside.
template <typename Element, typename Visit>
void forEachPacked(const std::uint8_t* first, std::uint32_t size, Visit&& visit) {
  for (std::uint64_t offset = 0; size - offset >= sizeof(Element);) {
    const auto* element = reinterpret_cast<const Element*>(first + offset);
    const std::uint64_t bytes = std::uint64_t{sizeof(Element)} + valueSize(*element);
    if (bytes > size - offset) return;
    visit(*element);
    offset += (bytes + 7) & ~std::uint64_t{7};
    if (offset >= size) return;
  }
}

}  // namespace

bool Transport::readNumber(const LV2_Atom& atom, double& value) const {
  double read;
  if (atom.type == uris_.atomFloat && atom.size >= sizeof(float)) {
    read = reinterpret_cast<const LV2_Atom_Float&>(atom).body;
  } else if (atom.type == uris_.atomDouble && atom.size >= sizeof(double)) {
    read = reinterpret_cast<const LV2_Atom_Double&>(atom).body;
  } else if (atom.type == uris_.atomInt && atom.size >= sizeof(std::int32_t)) {
    read = reinterpret_cast<const LV2_Atom_Int&>(atom).body;
  } else if (atom.type == uris_.atomLong && atom.size >= sizeof(std::int64_t)) {
    read = static_cast<double>(reinterpret_cast<const LV2_Atom_Long&>(atom).body);
  } else {
    return false;
  }
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

// A position names the speed, the frame or both; what it leaves out, or
// gives as a value that is not finite, stays.
bool Transport::readPosition(const LV2_Atom& body, State& state) const {
  if ((body.type != uris_.object && body.type != uris_.blank) ||
      body.size < sizeof(LV2_Atom_Object_Body)) {
    return false;
  }
  const auto& object = reinterpret_cast<const LV2_Atom_Object&>(body);
  if (object.body.otype != uris_.position) return false;
  const auto* properties = reinterpret_cast<const std::uint8_t*>(&object.body + 1);
  forEachPacked<LV2_Atom_Property_Body>(
      properties, body.size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Object_Body)),
      [&](const LV2_Atom_Property_Body& property) {
        if (property.key == uris_.speed) readNumber(property.value, state.speed);
        if (property.key == uris_.frame) readNumber(property.value, state.frame);
      });
  state.known = true;
  return true;
}

// Out of line, so that a block without messages saves no registers for it.
[[gnu::noinline]] void Transport::readMessages(const LV2_Atom_Sequence& messages,
                                               std::uint32_t size, std::uint32_t frames,
                                               State& start, State& last,
                                               std::int64_t& lastOffset) const {
  const auto* events = reinterpret_cast<const std::uint8_t*>(&messages.body + 1);
  forEachPacked<LV2_Atom_Event>(events,
                                size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Sequence_Body)),
                                [&](const LV2_Atom_Event& event) {
                                  State next = last;
                                  if (!readPosition(event.body, next)) return;
                                  last = next;
                                  const std::int64_t offset = event.time.frames;
                                  lastOffset = offset < 0 ? 0 : (offset > frames ? frames : offset);
                                  if (lastOffset == 0) start = next;
                                });
}

TransportInfo Transport::beginBlock(const LV2_Atom_Sequence* messages, std::uint32_t frames) {
  // What a message at frame t says holds from t on: the block start takes
  // only messages at frame 0, the block end the last message advanced from
  // its own frame.
  State start = state_;
  State last = state_;
  std::int64_t lastOffset = 0;
  // The host's buffer ends at the announced size (the limit without one),
  // whatever atom.size says.
  const std::uint32_t size =
      mapped_ && messages != nullptr ? std::min(messages->atom.size, bodyLimit_) : 0;
  if (size > sizeof(LV2_Atom_Sequence_Body)) {
    readMessages(*messages, size, frames, start, last, lastOffset);
  }
  state_ = last;
  state_.frame += static_cast<double>(static_cast<std::int64_t>(frames) - lastOffset) * last.speed;
  // A position that is no longer finite is no time information.
  if (!std::isfinite(state_.frame)) state_ = State{};

  TransportInfo info;
  info.hasTimeInfo = start.known;
  if (start.known) {
    info.playing = start.speed != 0.0;
    info.samplePosition = start.frame;
  }
  return info;
}

}  // namespace zql::lv2
