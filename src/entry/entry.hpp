// Asking for the six coefficients: prompts, rewriting and checking of each typed entry.
#pragma once

#include <string>
#include <string_view>

#include "complex/complex.hpp"
#include "console/console.hpp"

namespace zsolve {

// "," becomes "."; the first "+i" becomes "+1i"; the first "-i" becomes "-1i".
std::string NormaliseEntry(std::string_view entry);
// True when the entry may be handed to ParseComplex.
bool ValidateEntry(std::string_view entry);
// Repeats the prompt until an acceptable entry is typed.
void ReadCoefficient(Console& console, std::string_view name, bool refuseZero,
                     Complex& coefficient);
// a2 and b2 are asked for, and written, only when m2 is not zero.
void ReadCoefficients(Console& console, Complex& m1, Complex& a1, Complex& b1, Complex& m2,
                      Complex& a2, Complex& b2);

}  // namespace zsolve
