/*
 * Gathers the newest block, write count and timing of a bus into one BusStatus, and converts
 * linear peaks to decibels.
 */
#include "tools/tambril-linkmon/BusStatus.h"

#include <cmath>
#include <limits>
#include <memory>

namespace zqlmon {

BusStatus readBusStatus(zqlcar::LinkReader& reader, int bus, std::uint64_t lost) {
  BusStatus status;
  status.index = bus;
  status.lost = lost;
  const auto newest = std::make_unique<zqlcar::LinkSlot>();  // 16 KiB: not on the stack
  // On any other result the block fields keep their defaults and the bus cannot become active.
  if (reader.readNewest(bus, *newest) == zqlcar::LinkReadResult::Copied) {
    status.hasBlock = true;
    status.frames = newest->frameCount;
    status.playing = newest->playing != 0;
    status.hasTimeInfo = newest->hasTimeInfo != 0;
    status.samplePosition = newest->samplePosition;
    status.peak = newest->peak;
  }
  status.writeCount = reader.writeCount(bus);
  status.timing = reader.timing(bus);
  // A negative age also counts as inactive.
  status.active =
      status.hasBlock && status.timing.ageNs >= 0 && status.timing.ageNs <= kActiveAgeNs;
  return status;
}

double peakDbfs(float peak) {
  // The negated test catches NaN as well as zero and negative peaks; 0.5 gives about -6.02.
  if (!(peak > 0.0f)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(static_cast<double>(peak));
}

}  // namespace zqlmon
