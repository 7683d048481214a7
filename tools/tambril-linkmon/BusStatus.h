// What the monitor shows of one bus at one moment.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/LinkReader.h"

namespace zqlmon {

// A bus is active while its newest block is at most this old.
constexpr std::int64_t kActiveAgeNs = 500'000'000;

struct BusStatus {
  int index = 0;  // 0 to 3; shown as "Bus 1" to "Bus 4"
  std::uint32_t writeCount = 0;
  bool hasBlock = false;  // a complete newest block was read
  bool active = false;
  std::int32_t frames = 0;
  bool playing = false;
  bool hasTimeInfo = false;
  double samplePosition = 0.0;
  float peak = 0.0f;
  zqlcar::LinkTiming timing;
  std::uint64_t lost = 0;  // blocks the monitor missed since it started
};

struct Snapshot {
  std::string path;
  std::array<BusStatus, zqlcar::kLinkBusCount> buses{};
};

// Reads the newest block and the timing of a bus. lost is passed through.
BusStatus readBusStatus(zqlcar::LinkReader& reader, int bus, std::uint64_t lost = 0);

// Peak in dBFS; -infinity for silence.
double peakDbfs(float peak);

}  // namespace zqlmon
