/*
 * Keeps events in one preallocated array of 64-bit words, with a second array giving the word each
 * event starts at. Both lists append through store and read back through at, and the plug-in sees
 * them as C records whose ctx points back to the list object. Input comes from the host's add
 * calls; output arrives through tryPush, and push judges an event before trying to keep it.
 * Clearing drops the entries but keeps the memory, so a list can be reused block after block.
 */
#include "tools/claphosting/EventLists.h"

#include <cstring>

namespace zqlclaphosting {
namespace {

constexpr std::size_t kEventCapacity = 1024;
constexpr std::size_t kStorageWords = kEventCapacity * 16;  // 128 bytes an event
constexpr std::size_t kWord = sizeof(std::uint64_t);

// Rounds up to whole words so that the next event starts 8-byte aligned: 40 bytes take 5 words, 41
// take 6.
std::size_t wordsFor(std::uint32_t bytes) { return (bytes + kWord - 1) / kWord; }

// Copies an event into storage; false when it has no room left.
bool store(std::vector<std::uint64_t>& storage, std::size_t& used,
           std::vector<std::size_t>& offsets, const clap::EventHeader& event) {
  const std::size_t words = wordsFor(event.size);
  // A size below the header's would let at() hand out a partly written header. The capacity test
  // keeps push_back from reallocating.
  if (event.size < sizeof(clap::EventHeader) || used + words > storage.size() ||
      offsets.size() == offsets.capacity()) {
    return false;
  }
  std::memcpy(storage.data() + used, &event, event.size);
  offsets.push_back(used);
  used += words;
  return true;
}

std::uint32_t smallestSize(std::uint16_t type) {
  switch (type) {
    case clap::kEventParamValue:
    case clap::kEventParamMod:
      return sizeof(clap::EventParamValue);
    case clap::kEventParamGestureBegin:
    case clap::kEventParamGestureEnd:
      return sizeof(clap::EventParamGesture);
    case clap::kEventTransport:
      return sizeof(clap::EventTransport);
    default:
      return sizeof(clap::EventHeader);
  }
}

}  // namespace

InputEventList::InputEventList() : storage_(kStorageWords) {
  offsets_.reserve(kEventCapacity);
  record_.ctx = this;
  record_.size = [](const clap::InputEvents* list) {
    return static_cast<const InputEventList*>(list->ctx)->size();
  };
  record_.get = [](const clap::InputEvents* list, std::uint32_t index) {
    return static_cast<const InputEventList*>(list->ctx)->at(index);
  };
}

const clap::EventHeader* InputEventList::at(std::uint32_t index) const {
  if (index >= offsets_.size()) return nullptr;
  return reinterpret_cast<const clap::EventHeader*>(storage_.data() + offsets_[index]);
}

bool InputEventList::add(const clap::EventHeader& event) {
  return store(storage_, used_, offsets_, event);
}

bool InputEventList::addParamValue(clap::Id id, double value, std::uint32_t time) {
  clap::EventParamValue event{};
  event.header = {sizeof(event), time, clap::kCoreEventSpaceId, clap::kEventParamValue, 0};
  event.param_id = id;
  // -1 is CLAP's wildcard: the value is tied to no single note, port, channel or key.
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  return add(event.header);
}

bool InputEventList::addTransport(const clap::EventTransport& transport) {
  // The caller's time and flags survive; size, space and type are set here whatever the caller
  // left in them.
  clap::EventTransport event = transport;
  event.header.size = sizeof(event);
  event.header.space_id = clap::kCoreEventSpaceId;
  event.header.type = clap::kEventTransport;
  return add(event.header);
}

void InputEventList::clear() {
  offsets_.clear();
  used_ = 0;
}

OutputEventList::OutputEventList() : storage_(kStorageWords) {
  offsets_.reserve(kEventCapacity);
  record_.ctx = this;
  record_.try_push = &OutputEventList::tryPush;
}

bool OutputEventList::tryPush(const clap::OutputEvents* list, const clap::EventHeader* event) {
  return static_cast<OutputEventList*>(list->ctx)->push(event);
}

bool OutputEventList::push(const clap::EventHeader* event) {
  if (event == nullptr) {
    ++malformed_;
    return false;
  }
  const bool core = event->space_id == clap::kCoreEventSpaceId;
  // Compared with the last event kept, not the last one pushed; equal times count as in order.
  const bool outOfOrder = !offsets_.empty() && event->time < at(size() - 1)->time;
  // Counts an event once however many rules it breaks, and also when the list then refuses it. A
  // malformed event is still kept if store takes it, so readers must check sizes themselves.
  if (!core || outOfOrder || event->size < smallestSize(event->type)) ++malformed_;
  if (!accepting_) return false;
  return store(storage_, used_, offsets_, *event);
}

const clap::EventHeader* OutputEventList::at(std::uint32_t index) const {
  if (index >= offsets_.size()) return nullptr;
  return reinterpret_cast<const clap::EventHeader*>(storage_.data() + offsets_[index]);
}

std::vector<ParamValue> OutputEventList::paramValues() const {
  std::vector<ParamValue> values;
  for (std::uint32_t i = 0; i < size(); ++i) {
    const clap::EventHeader* event = at(i);
    if (event->space_id != clap::kCoreEventSpaceId || event->type != clap::kEventParamValue ||
        event->size < sizeof(clap::EventParamValue)) {
      continue;
    }
    const auto* value = reinterpret_cast<const clap::EventParamValue*>(event);
    values.push_back({value->param_id, value->value, event->time});
  }
  return values;
}

void OutputEventList::clear() {
  // Leaves accepting_ as it was set.
  offsets_.clear();
  used_ = 0;
  malformed_ = 0;
}

}  // namespace zqlclaphosting
