// The host's parameter-change queues for one process call, input or output,
// in fixed storage: filling and reading them allocates nothing.
#pragma once

#include <array>
#include <optional>

#include "tools/vst3hosting/HostObject.h"

namespace zqlvst3hosting {

class ParamValueQueue final : public HostObject<vst3::IParamValueQueue> {
 public:
  static constexpr vst3::int32 kCapacity = 64;

  vst3::ParamID getParameterId() override { return id_; }
  vst3::int32 getPointCount() override { return count_; }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32* sampleOffset,
                         vst3::ParamValue* value) override;
  vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                         vst3::int32* index) override;

  void reset(vst3::ParamID id) {
    id_ = id;
    count_ = 0;
  }

 private:
  struct Point {
    vst3::int32 offset;
    vst3::ParamValue value;
  };
  vst3::ParamID id_ = 0;
  vst3::int32 count_ = 0;
  std::array<Point, kCapacity> points_{};
};

class ParameterChanges final : public HostObject<vst3::IParameterChanges> {
 public:
  static constexpr vst3::int32 kCapacity = 64;

  vst3::int32 getParameterCount() override { return count_; }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

  void clear() { count_ = 0; }
  // A point on the queue of `id` (made when there is none); false when full.
  bool add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue value);
  // The last point of the queue of `id`, as a host reads an output.
  std::optional<vst3::ParamValue> last(vst3::ParamID id);
  // Points on the queue of `id`; 0 when it has none.
  vst3::int32 points(vst3::ParamID id);
  // The references the plug-in holds on the queues (0 when it gave back all).
  vst3::uint32 queueReferencesHeld() const;
  bool queueOverReleased() const;

 private:
  ParamValueQueue* find(vst3::ParamID id);

  vst3::int32 count_ = 0;
  std::array<ParamValueQueue, kCapacity> queues_{};
};

}  // namespace zqlvst3hosting
