// The event lists a host hands to process and flush: an input list it fills
// before the call, and an output list that keeps what the plug-in pushes.
// Both hold their storage from construction on, so that a call allocates
// nothing on the host's side either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clap/abi/ClapInterface.h"

namespace zqlclaphosting {

namespace clap = zql::clap;

// Events in the order they were added, each copied byte for byte.
class InputEventList {
 public:
  InputEventList();
  InputEventList(const InputEventList&) = delete;
  InputEventList& operator=(const InputEventList&) = delete;

  const clap::InputEvents* record() const { return &record_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(offsets_.size()); }
  const clap::EventHeader* at(std::uint32_t index) const;

  // Copies header.size bytes from the header on; false when they do not fit.
  bool add(const clap::EventHeader& event);
  // A PARAM_VALUE event as hosts send it for a global parameter.
  bool addParamValue(clap::Id id, double value, std::uint32_t time = 0);
  bool addTransport(const clap::EventTransport& transport);
  void clear();

 private:
  std::vector<std::uint64_t> storage_;  // 8-byte aligned events
  std::size_t used_ = 0;                // words of storage_ in use
  std::vector<std::size_t> offsets_;
  clap::InputEvents record_{};
};

struct ParamValue {
  clap::Id id;
  double value;
  std::uint32_t time;
};

class OutputEventList {
 public:
  OutputEventList();
  OutputEventList(const OutputEventList&) = delete;
  OutputEventList& operator=(const OutputEventList&) = delete;

  const clap::OutputEvents* record() const { return &record_; }
  // While false, every push is refused, as from a host whose queue is full.
  void setAccepting(bool accepting) { accepting_ = accepting; }

  std::uint32_t size() const { return static_cast<std::uint32_t>(offsets_.size()); }
  const clap::EventHeader* at(std::uint32_t index) const;
  // The PARAM_VALUE events pushed so far, in order.
  std::vector<ParamValue> paramValues() const;
  // Pushes that broke a rule: a size too small for the type, a time
  // earlier than the one before, a space other than the core's.
  std::uint32_t malformed() const { return malformed_; }
  void clear();

 private:
  bool push(const clap::EventHeader* event);
  static bool tryPush(const clap::OutputEvents* list, const clap::EventHeader* event);

  std::vector<std::uint64_t> storage_;
  std::size_t used_ = 0;
  std::vector<std::size_t> offsets_;
  bool accepting_ = true;
  std::uint32_t malformed_ = 0;
  clap::OutputEvents record_{};
};

}  // namespace zqlclaphosting
