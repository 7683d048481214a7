// The host record a plug-in instance gets, and the extensions it offers:
// log, thread-check, params, state, latency and audio-ports.
#pragma once

#include "clap/abi/ClapInterface.h"

namespace zqlclaphosting {

class Host;

zql::clap::Host makeHostRecord(Host& host, const zql::clap::Version& version);

}  // namespace zqlclaphosting
