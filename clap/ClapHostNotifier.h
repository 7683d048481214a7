// What the plug-in tells a CLAP host: a value that changes on the plug-in's
// side asks the host for a flush while no block runs, so that it learns the
// value then too; while blocks run, process reports it.
#pragma once

#include <atomic>

#include "clap/abi/ClapInterface.h"
#include "framework/HostNotifier.h"

namespace zql::clap {

class ClapHostNotifier final : public HostNotifier {
 public:
  explicit ClapHostNotifier(const Host* host) : host_(host) {}

  // Main thread, in init: where flush requests go (null: nowhere).
  void attach(const HostParams* params) { params_.store(params, std::memory_order_release); }
  // Audio thread, from start_processing and stop_processing.
  void setProcessing(bool processing) { processing_.store(processing, std::memory_order_release); }

  // Control or notifier thread, never the audio thread.
  void automate(std::int32_t, float) override {
    const HostParams* params = params_.load(std::memory_order_acquire);
    if (params == nullptr || params->request_flush == nullptr) return;
    if (!processing_.load(std::memory_order_acquire)) params->request_flush(host_);
  }
  // Texts are fetched fresh by value_to_text; the instance rescans after
  // changes it makes on the main thread.
  void updateDisplay() override {}

 private:
  const Host* host_;
  std::atomic<const HostParams*> params_{nullptr};
  std::atomic<bool> processing_{false};
};

}  // namespace zql::clap
