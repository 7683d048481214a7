// Follows the host's time:Position messages on the transport port and
// gives each block the transport at its start.
#pragma once

#include <cstdint>

#include "framework/ProcessContext.h"
#include "lv2/atom/atom.h"
#include "lv2/options/options.h"
#include "lv2/urid/urid.h"

namespace zql::lv2 {

// The bytes of a sequence (header included) the reader trusts when the host
// announces no sequence size. Nothing else then says where the port's buffer
// ends: this bounds how far a wrong atom.size can lead the reader, yet cuts
// no honest sequence short (hundreds of time:Position messages of a few
// hundred bytes each fit). A shorter buffer is safe only with its size
// announced.
constexpr std::uint32_t kUnannouncedSequenceSize = 65536;

class Transport {
 public:
  // Without a map no message can be read, and every block has no time info.
  // The host's options (null: none) may announce the sequence size.
  explicit Transport(const LV2_URID_Map* map, const LV2_Options_Option* options = nullptr);

  // Audio thread. The transport at the start of a block of `frames`, from
  // what was known before it and the messages it carries (null: none); then
  // moves on to the block's end. Reads nothing beyond the sequence's size,
  // nor beyond the announced one (kUnannouncedSequenceSize without one). A
  // speed or frame that is not finite is ignored; a position no longer
  // finite once advanced is no time info until the next message.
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

  void readMessages(const LV2_Atom_Sequence& messages, std::uint32_t size, std::uint32_t frames,
                    State& start, State& last, std::int64_t& lastOffset) const;
  bool readPosition(const LV2_Atom& body, State& state) const;
  bool readNumber(const LV2_Atom& atom, double& value) const;

  Uris uris_;
  bool mapped_ = false;
  // The most of a sequence after its header that the walk reads.
  std::uint32_t bodyLimit_;
  State state_;
};

}  // namespace zql::lv2
