// The conditioning in NEON vector code, for 32-bit ARM builds that target
// processors without it (as Debian's armhf): chosen when the library loads,
// where the processor has NEON. Used by the audio path only.
#pragma once

#include <cstdint>

#include "carrier/ConditioningBlock.h"

namespace zqlcar::kernels {

// In the translation units built without NEON: the NEON kernels are there
// to be chosen at load time.
#if defined(__arm__) && !defined(__ARM_NEON)
constexpr bool kNeonAtLoadTime = true;
#else
constexpr bool kNeonAtLoadTime = false;
#endif

constexpr std::int32_t kNeonQuad = 4;

// The rest is defined in the 32-bit ARM build alone.

// Frames 0 to n - 1 (n a multiple of kNeonQuad) as the frame-at-a-time
// kernels condition them, with the same bits, and with track the flushed
// input to the track outputs. Returns the memories and the peak so far.
Memory conditionNeon(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
                     bool harmonics, bool track);

namespace detail {
// Whether the processor has NEON, read once when the library loads.
extern bool neonChosen;
}  // namespace detail

inline bool neonChosen() { return detail::neonChosen; }

// Tests only: runs the kernels without NEON where the processor has it.
void chooseNeonForTesting(bool neon);

}  // namespace zqlcar::kernels
