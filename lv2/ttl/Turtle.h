// Turtle text pieces: literals and numbers in the forms LV2 hosts read.
#pragma once

#include <string>

namespace zql::lv2::turtle {

// A quoted string literal.
std::string text(const std::string& value);
// A decimal literal that keeps a float's value ("25.0", "-0.5").
std::string decimal(float value);
// An integer literal.
std::string integer(long value);

}  // namespace zql::lv2::turtle
