// Prints what the region holds, for the real-host test's checks:
//   realhost-linkread [--path FILE] [--wait-ms N]
// One "region" line, then one line per bus with its writeCount, read twice
// N ms apart (default 300), and the newest block of the second read (with
// its count of non-finite samples).
// Exits 1 when the region cannot be opened.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "link/LinkReader.h"

namespace {

const char* openResultName(zqlcar::LinkOpenResult result) {
  switch (result) {
    case zqlcar::LinkOpenResult::Opened:
      return "opened";
    case zqlcar::LinkOpenResult::Missing:
      return "missing";
    case zqlcar::LinkOpenResult::TooSmall:
      return "too-small";
    case zqlcar::LinkOpenResult::ForeignLayout:
      return "foreign-layout";
    case zqlcar::LinkOpenResult::Failed:
      return "failed";
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = zqlcar::kLinkPrimaryPath;
  int waitMs = 300;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 < argc && std::strcmp(argv[i], "--path") == 0) {
      path = argv[i + 1];
    } else if (i + 1 < argc && std::strcmp(argv[i], "--wait-ms") == 0) {
      waitMs = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: %s [--path FILE] [--wait-ms N]\n", argv[0]);
      return 2;
    }
  }

  zqlcar::LinkReader reader;
  const zqlcar::LinkOpenResult opened = reader.open(path);
  std::printf("region path=%s open=%s\n", path, openResultName(opened));
  if (opened != zqlcar::LinkOpenResult::Opened) return 1;

  std::uint32_t before[zqlcar::kLinkBusCount];
  for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) before[bus] = reader.writeCount(bus);
  std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));

  for (int bus = 0; bus < zqlcar::kLinkBusCount; ++bus) {
    const std::uint32_t after = reader.writeCount(bus);
    std::printf("bus=%d count0=%u count1=%u", bus, before[bus], after);
    zqlcar::LinkSlot block;
    const zqlcar::LinkReadResult read = reader.readNewest(bus, block);
    if (read == zqlcar::LinkReadResult::Copied) {
      const zqlcar::LinkTiming timing = reader.timing(bus);
      int nonFinite = 0;
      for (int i = 0; i < block.frameCount; ++i) {
        nonFinite += !std::isfinite(block.left[i]) + !std::isfinite(block.right[i]);
      }
      std::printf(
          " block=copied frames=%d peak=%.6f nonfinite=%d playing=%u timeinfo=%u position=%.0f"
          " rate_hz=%.0f",
          block.frameCount, block.peak, nonFinite, block.playing, block.hasTimeInfo,
          block.samplePosition, timing.frameRateHz);
    } else {
      std::printf(" block=%s", read == zqlcar::LinkReadResult::Empty ? "empty" : "busy");
    }
    std::printf("\n");
  }
  return 0;
}
