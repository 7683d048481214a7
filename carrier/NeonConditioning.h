// The conditioning in NEON vector code: on 64-bit ARM always, and in 32-bit
// ARM builds that target processors without it (as Debian's armhf) chosen
// when the library loads, where the processor has NEON. Used by the audio
// path only.
#pragma once

#include <cstdint>

#include "carrier/ConditioningBlock.h"

namespace zqlcar::kernels {

// Whether the build has the NEON kernels: on 32-bit ARM, in the translation
// units built without NEON, to be chosen at load time.
#if defined(__aarch64__) || (defined(__arm__) && !defined(__ARM_NEON))
constexpr bool kNeonKernels = true;
#else
constexpr bool kNeonKernels = false;
#endif

// Whether the NEON kernels find the block's peak on the way (on 64-bit ARM
// the slot store finds it).
#if defined(__arm__)
constexpr bool kNeonPeak = true;
#else
constexpr bool kNeonPeak = false;
#endif

constexpr std::int32_t kNeonQuad = 4;

// Whether the NEON kernels take the settings without brightening and
// harmonics: on 64-bit ARM the compiler's vector code of the chunk kernels
// is cheaper there.
#if defined(__aarch64__)
constexpr bool kNeonForGainAlone = false;
#else
constexpr bool kNeonForGainAlone = true;
#endif

// The rest is defined in the ARM builds alone.

// Frames 0 to n - 1 (n a multiple of kNeonQuad) as the frame-at-a-time
// kernels condition them, with the same bits, and with track the flushed
// input to the track outputs. Returns the memories, and with kNeonPeak the
// peak so far.
Memory conditionNeon(const CarrierBlock& b, const Memory& m, std::int32_t n, bool brighten,
                     bool harmonics, bool track);

#if defined(__aarch64__)
constexpr bool neonChosen() { return true; }
#else
namespace detail {
// Whether the processor has NEON, read once when the library loads.
extern bool neonChosen;
}  // namespace detail

inline bool neonChosen() { return detail::neonChosen; }

// Tests only: runs the kernels without NEON where the processor has it.
void chooseNeonForTesting(bool neon);
#endif

}  // namespace zqlcar::kernels
