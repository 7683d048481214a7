/*
 * Publishes consecutive blocks into the shared region and stops at the first one whose returned
 * peak differs from the value the pattern predicts; the exit code tells the parent process which
 * of three outcomes occurred.
 */
#include "tests/linkproto/WriterProcess.h"

#include "link/LinkWriter.h"
#include "tests/linkproto/BlockPattern.h"

namespace linkproto {

int runWriter(const char* path, std::int32_t bus, std::uint32_t count) {
  const char* paths[] = {path};
  zqlcar::LinkRegion* region = zqlcar::detail::mapLinkRegion(paths, 1);
  if (region == nullptr) return kWriterNoRegion;
  for (std::uint32_t w = 0; w < count; ++w) {
    const Block block(w);
    const float peak =
        zqlcar::publishBlock(region, bus, block.left.data(), block.right.data(), framesOf(w),
                             hasTimeInfoOf(w), playingOf(w), positionOf(w));
    if (peak != peakOf(w)) return kWriterWrongPeak;
  }
  return kWriterDone;
}

}  // namespace linkproto
