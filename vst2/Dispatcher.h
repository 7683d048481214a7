// The effect record's dispatcher: answers every opcode of the interface.
#pragma once

#include "vst2/abi/VstInterface.h"

namespace zql::vst2 {

vst::VstIntPtr dispatch(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                        vst::VstIntPtr value, void* ptr, float opt);

}  // namespace zql::vst2
