// Maps effect records to the Host that drives them. The host callback has no
// user pointer, so every callback starts by finding its Host here.
#pragma once

#include "vst2/abi/VstInterface.h"

namespace zqlvst2hosting {

class Host;

namespace registry {

void add(vst::AEffect* effect, Host* host);
void remove(vst::AEffect* effect);

// The Host of a registered effect; otherwise the Host loading on this thread,
// otherwise the only Host loading anywhere (a plug-in thread started from the
// entry function); otherwise null.
Host* find(vst::AEffect* effect);

// Marks a Host as loading on the current thread for the scope's lifetime.
class LoadingScope {
 public:
  explicit LoadingScope(Host* host);
  ~LoadingScope();
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  Host* host_;
  Host* outer_;
};

}  // namespace registry
}  // namespace zqlvst2hosting
