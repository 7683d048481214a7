// What effGetInputProperties and effGetOutputProperties give for an effect
// with a stereo pair each way: the first pin of a pair carries the stereo flag.
#pragma once

#include "vst2/abi/VstInterface.h"

namespace zqltest {

struct ExpectedPin {
  vst::VstInt32 opcode;
  vst::VstInt32 index;
  const char* label;
  const char* shortLabel;
  vst::VstInt32 flags;
};

inline constexpr vst::VstInt32 kFirstOfPair = vst::kVstPinIsActive | vst::kVstPinIsStereo;

inline constexpr ExpectedPin kStereoPins[] = {
    {vst::effGetInputProperties, 0, "In 1", "In1", kFirstOfPair},
    {vst::effGetInputProperties, 1, "In 2", "In2", vst::kVstPinIsActive},
    {vst::effGetOutputProperties, 0, "Out 1", "Out1", kFirstOfPair},
    {vst::effGetOutputProperties, 1, "Out 2", "Out2", vst::kVstPinIsActive},
};

}  // namespace zqltest
