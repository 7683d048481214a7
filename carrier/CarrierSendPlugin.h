// The carrier send of the vocoder: conditions the track's audio into the
// carrier, publishes it on a link bus and reports meter, LED and status.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "carrier/BlockControls.h"
#include "framework/Plugin.h"
#include "link/LinkWriter.h"

namespace zqlcar {

enum ParameterIndex : std::int32_t {
  kGainParam = 0,
  kBusParam = 1,
  kMonitorParam = 2,
  kTiltParam = 3,
  kDriveParam = 4,
  kMeterParam = 5,
  kLedParam = 6,
  kStatusParam = 7,
  kParameterCount = 8,
};

enum LedState : std::int32_t { kLedIdle = 0, kLedThru = 1, kLedMute = 2 };

// The harmonics stage's saturator.
float softClip(float x);

class CarrierSendPlugin : public zql::Plugin {
 public:
  CarrierSendPlugin();
  ~CarrierSendPlugin() override;

  void prepare(std::int32_t maxBlockSize, double sampleRate) override;
  void reset() override;
  void process(zql::ProcessContext& context) override;
  void parameterChanged(std::uint32_t index, float plainValue) override;
  bool formatParameter(std::uint32_t index, std::string& out, float plainValue) override;

  // The status line: the READY form before the first block, then SENDING.
  std::string statusText() const;
  // Moves the "Status" counter on so that the host fetches the text again.
  void advanceStatusCounter();

  float dspSampleRate = 44100.0f;
  float currentGain = 1.0f;
  float peakHold = 0.0f;
  float lowpassStateL = 0.0f;
  float lowpassCoefL = 0.1f;
  float lowpassStateR = 0.0f;
  float lowpassCoefR = 0.1f;
  std::vector<float> carrierL;
  std::vector<float> carrierR;
  LinkRegion* link = nullptr;
  std::atomic<bool> dspPrepared{false};
  std::atomic<bool> stopNotifier{false};
  std::atomic<std::int32_t> meterLevel{0};
  std::atomic<std::int32_t> ledState{kLedIdle};
  std::atomic<bool> pendingNotify[kParameterCount] = {};
  std::thread notifierThread;
  // The audio path's reading of the parameters.
  BlockControlReader controlReader;

 private:
  void runStatusNotifier();
};

}  // namespace zqlcar
