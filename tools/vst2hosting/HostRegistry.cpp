/*
 * Finds the Host for a callback from a map of registered effects, then from the loads in progress.
 * One mutex guards the map and the loading list; loadingHere is separate for each thread.
 */
#include "tools/vst2hosting/HostRegistry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zqlvst2hosting::registry {
namespace {

std::mutex mutex;
std::unordered_map<vst::AEffect*, Host*> hosts;
std::vector<Host*> loading;
thread_local Host* loadingHere = nullptr;

}  // namespace

void add(vst::AEffect* effect, Host* host) {
  std::lock_guard lock(mutex);
  hosts[effect] = host;
}

void remove(vst::AEffect* effect) {
  std::lock_guard lock(mutex);
  hosts.erase(effect);
}

Host* find(vst::AEffect* effect) {
  std::lock_guard lock(mutex);
  if (effect != nullptr) {
    if (auto it = hosts.find(effect); it != hosts.end()) return it->second;
  }
  if (loadingHere != nullptr) return loadingHere;
  // With two loads running, a call from an unknown thread could belong to either, so the answer is
  // null.
  return loading.size() == 1 ? loading.front() : nullptr;
}

LoadingScope::LoadingScope(Host* host) : host_(host), outer_(loadingHere) {
  std::lock_guard lock(mutex);
  loading.push_back(host);
  loadingHere = host;
}

LoadingScope::~LoadingScope() {
  std::lock_guard lock(mutex);
  // Removes one entry only, so nested scopes for the same Host stay balanced.
  loading.erase(std::find(loading.begin(), loading.end(), host_));
  loadingHere = outer_;
}

}  // namespace zqlvst2hosting::registry
