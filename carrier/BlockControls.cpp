/*
 * Turns the first five parameters into the gains, flags and bus index that the audio path uses for
 * a block. A read compares the bit patterns of the current values with those of the previous read
 * and returns the stored controls when all match. Otherwise it derives again what depends on a
 * changed value; the first read derives everything.
 */
#include "carrier/BlockControls.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "carrier/CarrierSendPlugin.h"

namespace zqlcar {
namespace {

constexpr float kMinGainDb = -12.0f;
constexpr float kMaxGainDb = 18.0f;
constexpr float kGainExponentPerDb = 0.05f;
constexpr float kPercent = 0.01f;
constexpr float kBrighteningScale = 2.2f;
constexpr float kStageThreshold = 0.01f;
constexpr float kDriveToClipperGain = 5.0f;
constexpr std::int32_t kMutedMode = 1;

}  // namespace

// The reader loops over indexes 0 to 4, so these must stay the first five parameters.
static_assert(kGainParam == 0 && kBusParam == 1 && kMonitorParam == 2 && kTiltParam == 3 &&
              kDriveParam == 4);

// The factor 0.05 is 1/20: 6 dB gives 10^0.3, about 2.
float gainFromDb(float db) { return std::pow(10.0f, kGainExponentPerDb * db); }

const BlockControls& BlockControlReader::read(const zql::Plugin& plugin) {
  // All values first and one test for the usual block, in which none changed.
  std::uint32_t bits[kRead];
  std::uint32_t changed = primed_ ? 0u : 1u;
#pragma GCC unroll 5
  for (std::int32_t index = 0; index < kRead; ++index) {
    bits[index] =
        std::bit_cast<std::uint32_t>(plugin.values[index]->load(std::memory_order_relaxed));
    // Bits rather than floats, so that an unchanged NaN counts as unchanged.
    changed |= bits[index] ^ seen_[index];
  }
  if (changed == 0u) return controls_;
  for (std::int32_t index = 0; index < kRead; ++index) {
    if (primed_ && bits[index] == seen_[index]) continue;
    seen_[index] = bits[index];
    derive(plugin, index, std::bit_cast<float>(bits[index]));
  }
  primed_ = true;
  return controls_;
}

// From the value just loaded, never a second load of the cell, so that what
// was derived always belongs to the value seen.
void BlockControlReader::derive(const zql::Plugin& plugin, std::int32_t index, float normalized) {
  const float plain = plugin.parameters[index].toPlain(normalized);
  BlockControls& c = controls_;
  switch (index) {
    case kGainParam:
      c.targetGain = gainFromDb(std::clamp(plain, kMinGainDb, kMaxGainDb));
      break;
    case kBusParam:
      c.bus = static_cast<std::int32_t>(std::lround(plain));
      break;
    case kMonitorParam:
      c.muted = std::lround(plain) == kMutedMode;
      break;
    case kTiltParam: {
      const float tilt = kPercent * plain;
      // 25 % gives 0.25 * 2.2 = 0.55. The threshold applies to the scaled value, so the stage runs
      // above about 0.45 %.
      c.brightening = tilt < 0.0f ? 0.0f : std::min(tilt, 1.0f) * kBrighteningScale;
      c.brighten = c.brightening > kStageThreshold;
      break;
    }
    case kDriveParam: {
      const float drive = std::clamp(kPercent * plain, 0.0f, 1.0f);
      c.clipperGain = 1.0f + kDriveToClipperGain * drive;
      // Scales a sample of 1 back to 1: drive 0.2 gives gain 2, softClip(2) = 62/63 and a norm of
      // 63/62.
      c.clipperNorm = 1.0f / softClip(c.clipperGain);
      c.harmonics = drive > kStageThreshold;
      break;
    }
    default:
      break;
  }
}

}  // namespace zqlcar
