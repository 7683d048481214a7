#include "lv2/Transport.h"

#include <cmath>

#include "lv2/atom/util.h"
#include "lv2/time/time.h"

namespace zql::lv2 {

Transport::Transport(const LV2_URID_Map* map) {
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

bool Transport::readNumber(const LV2_Atom* atom, double& value) const {
  if (atom == nullptr) return false;
  double read;
  if (atom->type == uris_.atomFloat && atom->size >= sizeof(float)) {
    read = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
  } else if (atom->type == uris_.atomDouble && atom->size >= sizeof(double)) {
    read = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
  } else if (atom->type == uris_.atomInt && atom->size >= sizeof(std::int32_t)) {
    read = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
  } else if (atom->type == uris_.atomLong && atom->size >= sizeof(std::int64_t)) {
    read = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
  } else {
    return false;
  }
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

// A position names the speed, the frame or both; what it leaves out stays.
bool Transport::readPosition(const LV2_Atom& body, State& state) const {
  if ((body.type != uris_.object && body.type != uris_.blank) ||
      body.size < sizeof(LV2_Atom_Object_Body)) {
    return false;
  }
  const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&body);
  if (object->body.otype != uris_.position) return false;
  const LV2_Atom* speed = nullptr;
  const LV2_Atom* frame = nullptr;
  lv2_atom_object_get(object, uris_.speed, &speed, uris_.frame, &frame, 0);
  readNumber(speed, state.speed);
  readNumber(frame, state.frame);
  state.known = true;
  return true;
}

TransportInfo Transport::beginBlock(const LV2_Atom_Sequence* messages, std::uint32_t frames) {
  // What a message at frame t says holds from t on: the block start takes
  // only messages at frame 0, the block end the last message advanced from
  // its own frame.
  State start = state_;
  State last = state_;
  std::int64_t lastOffset = 0;
  if (mapped_ && messages != nullptr && messages->atom.size >= sizeof(LV2_Atom_Sequence_Body)) {
    LV2_ATOM_SEQUENCE_FOREACH(messages, event) {
      const std::int64_t offset = event->time.frames;
      State next = last;
      if (!readPosition(event->body, next)) continue;
      last = next;
      lastOffset = offset < 0 ? 0 : (offset > frames ? frames : offset);
      if (lastOffset == 0) start = next;
    }
  }
  state_ = last;
  state_.frame += static_cast<double>(static_cast<std::int64_t>(frames) - lastOffset) * last.speed;

  TransportInfo info;
  info.hasTimeInfo = start.known;
  if (start.known) {
    info.playing = start.speed != 0.0;
    info.samplePosition = start.frame;
  }
  return info;
}

}  // namespace zql::lv2
