/*
 * Opens the link region and starts the status notifier thread on construction; destruction raises
 * the stop flag before joining that thread.
 */
#include "carrier/CarrierSendPlugin.h"

namespace zqlcar {

CarrierSendPlugin::CarrierSendPlugin() : zql::Plugin(carrierDeclaration()) {
  link = openLinkRegion();

  for (auto& flag : pendingNotify) flag.store(false, std::memory_order_relaxed);
  notifierThread = std::thread([this] { runStatusNotifier(); });
}

CarrierSendPlugin::~CarrierSendPlugin() {
  stopNotifier.store(true, std::memory_order_release);
  // Destroying a std::thread that is still joinable would terminate the process.
  if (notifierThread.joinable()) notifierThread.join();
}

}  // namespace zqlcar
