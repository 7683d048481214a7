// The CLAP file under test and the VST 2.4 build beside it (the suite's two
// arguments): an instance in our CLAP host, the region's reader, and the
// VST 2.4 build as the reference. Every test ends with no thread rule broken.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkReader.h"
#include "tests/support/CarrierSettings.h"
#include "tests/support/PrivateRegion.h"
#include "tests/support/PublishedBlock.h"
#include "tests/support/StereoSignal.h"
#include "tests/support/TestArguments.h"
#include "tools/claphosting/ClapHost.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqltest::clap {

namespace abi = zql::clap;
using zqlclaphosting::InputEventList;
using zqlclaphosting::OutputEventList;
using zqlclaphosting::ParamValue;
using zqlclaphosting::StereoBlock;
using zqlclaphosting::StreamShape;
using zqltest::CarrierCase;
using zqltest::kCarrierCases;
using zqltest::RegionBuses;

constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kMaxFrames = 4096;
constexpr std::uint32_t kParameters = 8;
enum Param : abi::Id { kGain, kBus, kMon, kTilt, kDrive, kMeter, kLed, kStat };

inline std::string argument(std::size_t i) {
  const auto& args = zqltest::testArguments();
  return args.size() > i ? args[i] : std::string();
}
inline std::string clapFile() { return argument(0); }
inline std::string vstLibrary() { return argument(1); }

// A plain value as the VST 2.4 build's normalized value.
inline float normalizedOf(const abi::ParamInfo& info, double plain) {
  return static_cast<float>((plain - info.min_value) / (info.max_value - info.min_value));
}

// The five controls as a host's PARAM_VALUE events, in plain values.
inline void addSettings(InputEventList& events, const Settings& s, std::uint32_t time = 0) {
  const auto plain = s.plain();
  for (int i = 0; i < kCarrierControls; ++i) {
    events.addParamValue(static_cast<abi::Id>(i), plain[i], time);
  }
}

inline void setVst(zqlvst2hosting::Host& vst, const Settings& s) {
  const auto normalized = s.normalized();
  for (int i = 0; i < kCarrierControls; ++i) vst.setParameter(i, normalized[i]);
}

// The VST 2.4 build with the settings (when given) set before its resume,
// as a session reload sets them. No time information.
inline std::unique_ptr<zqlvst2hosting::Host> vstReference(int blockSize,
                                                          const Settings* settings = nullptr) {
  zqlvst2hosting::HostSettings hs;
  hs.sampleRate = kSampleRate;
  hs.blockSize = blockSize;
  hs.answerTimeInfo = false;
  hs.recordCalls = false;
  auto vst = std::make_unique<zqlvst2hosting::Host>(hs);
  if (!vst->load(vstLibrary())) {
    ADD_FAILURE() << vstLibrary() << ": " << vst->error();
    return nullptr;
  }
  vst->open();
  if (settings != nullptr) setVst(*vst, *settings);
  vst->resume();
  return vst;
}

// A CLAP instance, loaded and created; its thread rules are checked at the end.
class ClapInstance {
 public:
  explicit ClapInstance(zqlclaphosting::HostSettings settings = {}) : host(settings) {
    loaded = host.load(clapFile()) && host.create();
    if (!loaded) ADD_FAILURE() << clapFile() << ": " << host.error();
  }
  ~ClapInstance() {
    host.unload();
    for (const std::string& v : host.calls().violations()) ADD_FAILURE() << "thread rule: " << v;
  }
  ClapInstance(const ClapInstance&) = delete;
  ClapInstance& operator=(const ClapInstance&) = delete;

  // Inactive: the settings through flush, as a host restores a session.
  void set(const Settings& s) {
    InputEventList events;
    addSettings(events, s);
    host.flush(&events, nullptr);
  }
  std::int32_t run(Stereo& in, Stereo& out, int frames, const InputEventList* events = nullptr,
                   OutputEventList* outEvents = nullptr,
                   const abi::EventTransport* transport = nullptr) {
    StereoBlock block;
    block.inputs = in.data();
    block.outputs = &out == &in ? in.channels : out.data();
    block.frames = static_cast<std::uint32_t>(frames);
    block.events = events;
    block.outEvents = outEvents;
    block.transport = transport;
    return host.process(block);
  }
  std::vector<double> values() {
    std::vector<double> v;
    for (abi::Id id = 0; id < kParameters; ++id) v.push_back(host.paramValue(id).value_or(-1e9));
    return v;
  }

  zqlclaphosting::Host host;
  bool loaded = false;
};

class ClapEdition : public testing::Test, protected zqltest::RegionBuses {
 protected:
  void SetUp() override {
    clap = std::make_unique<ClapInstance>();
    ASSERT_TRUE(clap->loaded);
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened);
  }
  void TearDown() override { clap.reset(); }

  zqlclaphosting::Host& host() { return clap->host; }
  void start(double sampleRate = kSampleRate) {
    ASSERT_TRUE(host().start(sampleRate, kMaxFrames)) << "activate or start_processing refused";
  }
  std::unique_ptr<ClapInstance> clap;
};

}  // namespace zqltest::clap
