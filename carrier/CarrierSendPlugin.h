// The carrier send of the vocoder: conditions the track's audio into the
// carrier, publishes it on a link bus and reports meter, LED and status.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "carrier/BlockControls.h"
#include "carrier/CarrierDeclaration.h"
#include "framework/Plugin.h"
#include "link/LinkWriter.h"

namespace zqlcar {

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
  // Meter step, LED state and status index; the status as the audio path read bus and mode.
  float outputValue(std::int32_t index) override;

  // The status line: the READY form before the first block, then SENDING.
  std::string statusText() const;
  // Moves the "Status" counter on so that the host fetches the text again.
  void advanceStatusCounter();

  // What the meter, LED and status show, written by the audio thread.
  std::atomic<std::int32_t> meterLevel{0};
  std::atomic<std::int32_t> ledState{kLedIdle};

 private:
  // The carrier's own tests read the DSP state.
  friend struct CarrierInternals;

  void runStatusNotifier();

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
  std::atomic<bool> pendingNotify[kParameterCount] = {};
  std::thread notifierThread;
  // The audio path's reading of the parameters.
  BlockControlReader controlReader;
};

}  // namespace zqlcar
