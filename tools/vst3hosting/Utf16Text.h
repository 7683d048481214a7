// Texts in the UTF-16 buffers of the interface, for a host that shows them:
// ASCII and the rest of the Basic Multilingual Plane, which is all our
// plug-ins write.
#pragma once

#include <cstddef>
#include <string>

#include "vst3/abi/Vst3Interface.h"

namespace zqlvst3hosting {

// Up to the terminator or `capacity` units, as UTF-8.
std::string utf8Of(const char16_t* text, std::size_t capacity = 128);
// The UTF-8 text as UTF-16 units, terminated.
std::u16string utf16Of(const std::string& text);

}  // namespace zqlvst3hosting
