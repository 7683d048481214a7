/*
 * Tries once to mount a private /dev/shm and keeps the outcome, success or reason, for every later
 * caller.
 */
#include "tests/support/PrivateRegion.h"

#include "tests/support/PrivateMounts.h"

namespace zqltest {

const PrivateRegion& enterPrivateRegion() {
  static const PrivateRegion region = [] {
    PrivateRegion entered;
    entered.reason = enterPrivateMounts({"/dev/shm"});
    entered.ownShm = entered.reason.empty();
    return entered;
  }();
  return region;
}

}  // namespace zqltest
