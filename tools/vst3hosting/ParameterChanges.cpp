/*
 * Keeps parameter changes in a fixed array of queues, one per parameter ID, each with a fixed
 * array of points. Adding a point first finds or claims the queue for its ID, then appends to it.
 * In both arrays only the entries below the count are live, so clearing or resetting just sets a
 * count to 0. The reference checks look at the whole array, since a plug-in may still hold a queue
 * that is no longer live.
 */
#include "tools/vst3hosting/ParameterChanges.h"

namespace zqlvst3hosting {

vst3::tresult ParamValueQueue::getPoint(vst3::int32 index, vst3::int32* sampleOffset,
                                        vst3::ParamValue* value) {
  if (index < 0 || index >= count_ || sampleOffset == nullptr || value == nullptr) {
    return vst3::kInvalidArgument;
  }
  *sampleOffset = points_[static_cast<std::size_t>(index)].offset;
  *value = points_[static_cast<std::size_t>(index)].value;
  return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                        vst3::int32* index) {
  // A full queue refuses the point and keeps its 64 earlier ones. Points stay in arrival order;
  // nothing here sorts them by offset.
  if (count_ == kCapacity) return vst3::kResultFalse;
  points_[static_cast<std::size_t>(count_)] = {sampleOffset, value};
  if (index != nullptr) *index = count_;
  ++count_;
  return vst3::kResultOk;
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(vst3::int32 index) {
  if (index < 0 || index >= count_) return nullptr;
  return &queues_[static_cast<std::size_t>(index)];
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(const vst3::ParamID* id,
                                                           vst3::int32* index) {
  if (id == nullptr) return nullptr;
  // An ID already present gets its existing queue, so no two live queues share an ID, and this
  // works even when all 64 are in use.
  for (vst3::int32 i = 0; i < count_; ++i) {
    if (queues_[static_cast<std::size_t>(i)].getParameterId() == *id) {
      if (index != nullptr) *index = i;
      return &queues_[static_cast<std::size_t>(i)];
    }
  }
  if (count_ == kCapacity) return nullptr;
  ParamValueQueue& queue = queues_[static_cast<std::size_t>(count_)];
  // The slot may hold points from before a clear, so it is emptied and given the new ID before it
  // counts as live.
  queue.reset(*id);
  if (index != nullptr) *index = count_;
  ++count_;
  return &queue;
}

bool ParameterChanges::add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue value) {
  vst3::int32 index = 0;
  // index first receives the queue's place and is then reused for the point's; neither is needed
  // here.
  vst3::IParamValueQueue* queue = addParameterData(&id, &index);
  return queue != nullptr && queue->addPoint(sampleOffset, value, &index) == vst3::kResultOk;
}

ParamValueQueue* ParameterChanges::find(vst3::ParamID id) {
  for (vst3::int32 i = 0; i < count_; ++i) {
    if (queues_[static_cast<std::size_t>(i)].getParameterId() == id) {
      return &queues_[static_cast<std::size_t>(i)];
    }
  }
  return nullptr;
}

// The last point is the one added last, whatever its offset. No queue and an empty queue both give
// nullopt.
std::optional<vst3::ParamValue> ParameterChanges::last(vst3::ParamID id) {
  ParamValueQueue* queue = find(id);
  if (queue == nullptr || queue->getPointCount() == 0) return std::nullopt;
  vst3::int32 offset = 0;
  vst3::ParamValue value = 0.0;
  queue->getPoint(queue->getPointCount() - 1, &offset, &value);
  return value;
}

vst3::int32 ParameterChanges::points(vst3::ParamID id) {
  ParamValueQueue* queue = find(id);
  return queue != nullptr ? queue->getPointCount() : 0;
}

vst3::uint32 ParameterChanges::queueReferencesHeld() const {
  vst3::uint32 held = 0;
  // Each count starts at 1 for the host, so a queue at 3 adds 2 and an untouched one adds 0.
  for (const ParamValueQueue& queue : queues_) held += queue.references() - 1;
  return held;
}

bool ParameterChanges::queueOverReleased() const {
  for (const ParamValueQueue& queue : queues_) {
    if (queue.overReleased()) return true;
  }
  return false;
}

}  // namespace zqlvst3hosting
