// Follows the host's time:Position messages on the transport port and
// gives each block the transport at its start.
#pragma once

#include <cstdint>

#include "framework/ProcessContext.h"
#include "lv2/atom/atom.h"
#include "lv2/urid/urid.h"

namespace zql::lv2 {

class Transport {
 public:
  // Without a map no message can be read, and every block has no time info.
  explicit Transport(const LV2_URID_Map* map);

  // Audio thread. The transport at the start of a block of `frames`, from
  // what was known before it and the messages it carries (null: none); then
  // moves on to the block's end. Reads nothing beyond the sequence's size.
  TransportInfo beginBlock(const LV2_Atom_Sequence* messages, std::uint32_t frames);

 private:
  struct Uris {
    LV2_URID object = 0, blank = 0, position = 0, speed = 0, frame = 0;
    LV2_URID atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0;
  };
  struct State {
    bool known = false;
    double speed = 0.0;
    double frame = 0.0;
  };

  bool readPosition(const LV2_Atom& body, State& state) const;
  bool readNumber(const LV2_Atom& atom, double& value) const;

  Uris uris_;
  bool mapped_ = false;
  State state_;
};

}  // namespace zql::lv2
