// The plug-in record's callbacks.
#pragma once

#include "clap/abi/ClapInterface.h"

namespace zql::clap {

void setCallbacks(Plugin& record);

}  // namespace zql::clap
