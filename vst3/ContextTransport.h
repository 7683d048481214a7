// The block's transport from the host's process context.
#pragma once

#include "framework/ProcessContext.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

// Audio thread. Without a context the block has no time information.
TransportInfo transportOf(const vst3::ProcessContext* context);

// What transportOf reads, for the host to fill.
inline constexpr uint32 kTransportNeeds =
    IProcessContextRequirements::kNeedTransportState | IProcessContextRequirements::kNeedTempo |
    IProcessContextRequirements::kNeedProjectTimeMusic |
    IProcessContextRequirements::kNeedBarPositionMusic |
    IProcessContextRequirements::kNeedCycleMusic | IProcessContextRequirements::kNeedTimeSignature;

}  // namespace zql::vst3
