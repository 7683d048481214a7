// The writer side of a protocol run, for a child process: maps the region
// file itself and publishes blocks 0 to count - 1 with the real writer.
#pragma once

#include <cstdint>

namespace linkproto {

enum WriterExit : int { kWriterDone = 0, kWriterNoRegion = 2, kWriterWrongPeak = 3 };

// The process's exit code.
int runWriter(const char* path, std::int32_t bus, std::uint32_t count);

}  // namespace linkproto
