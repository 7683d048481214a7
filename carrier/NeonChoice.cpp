// Whether the 32-bit ARM build runs the NEON kernels: where the processor
// has NEON, read once when the library loads.
#include <sys/auxv.h>

#include "carrier/NeonConditioning.h"

namespace zqlcar::kernels {

bool detail::neonChosen = (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;

void chooseNeonForTesting(bool neon) {
  detail::neonChosen = neon && (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;
}

}  // namespace zqlcar::kernels
