// Our own minimal LV2 host: loads the bundle's binary through lv2_descriptor,
// connects every port by the index the bundle's Turtle declares for its
// symbol, and sends time:Position messages on the transport port.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/atom/forge.h"
#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "tests/lv2/support/UridMap.h"

namespace zqltest::lv2 {

// Symbol -> index of every port the plug-in document declares.
std::map<std::string, std::uint32_t> declaredPorts(const std::string& pluginTtl);

class Bundle {
 public:
  explicit Bundle(const std::string& dir);
  bool ok() const { return descriptor_ != nullptr; }
  const std::string& error() const { return error_; }
  const LV2_Descriptor& descriptor() const { return *descriptor_; }
  const std::map<std::string, std::uint32_t>& ports() const { return ports_; }

 private:
  const LV2_Descriptor* descriptor_ = nullptr;
  std::map<std::string, std::uint32_t> ports_;
  std::string error_;
};

// The bytes of the host's own transport sequence buffer.
constexpr std::size_t kSequenceBytes = 4096;

struct InstanceSetup {
  double sampleRate = 48000.0;
  std::int32_t maxBlockLength = 0;      // 0: not announced
  std::int32_t nominalBlockLength = 0;  // 0: not announced
  std::int32_t sequenceSize = 0;        // 0: not announced
  bool connectTransport = true;
};

class Instance {
 public:
  Instance(const Bundle& bundle, const InstanceSetup& setup = {});
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool ok() const { return handle_ != nullptr; }
  // The value the control port reads or the plug-in writes.
  float& control(const std::string& symbol);
  // Connects the four audio ports; in and out may be the same buffers.
  void connectAudio(float* inL, float* inR, float* outL, float* outR);
  // Queued for the next run, at `offset` frames into its block: the speed
  // a Float and the frame a Long, as hosts send them.
  void sendPosition(std::int64_t offset, float speed, std::int64_t frame);
  // The same with both as Doubles, which carry any value.
  void sendDoublePosition(std::int64_t offset, double speed, double frame);
  // Writes what sendPosition queues into another buffer, with this host's URIDs.
  void forgePosition(LV2_Atom_Forge& forge, std::int64_t offset, float speed, std::int64_t frame);
  LV2_URID_Map* uridMap() { return map_.feature(); }
  // The transport port reads `sequence`, which the caller fills, from now on.
  void connectTransport(void* sequence);
  void activate();
  // The queued messages go with this block, then the queue is empty.
  void run(std::uint32_t frames);

 private:
  void startSequence();

  const Bundle& bundle_;
  UridMap map_;
  std::vector<LV2_Options_Option> options_;
  std::int32_t sizes_[3] = {};  // the announced option values
  LV2_Handle handle_ = nullptr;
  std::map<std::string, float> controls_;
  std::vector<std::uint64_t> sequence_;  // 8-byte aligned atom storage
  LV2_Atom_Forge forge_;
  LV2_Atom_Forge_Frame sequenceFrame_;
};

}  // namespace zqltest::lv2
