// The host fault suite publishes into a region of its own where it may.
#include "tests/stress/OwnRegion.h"

namespace {
const testing::Environment* const ownRegion =
    testing::AddGlobalTestEnvironment(new zqltest::OwnRegion);
}  // namespace
