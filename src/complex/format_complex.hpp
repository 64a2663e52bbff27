// Turns the solution z into its compact display text: at most seven decimals, trimmed.
#pragma once

#include <string>

#include "complex/complex.hpp"
#include "complex/format_fixed.hpp"
#include "complex/wide.hpp"

namespace zsolve {

inline constexpr double ZeroThreshold = 1e-7;  // smaller components are not shown
// Wide magnitudes below 2^MaxShownExponent (about 1.19e+4932) are converted exactly.
inline constexpr int MaxShownExponent = 16384;

std::string FormatComplex(Complex z);
// As above; components outside the double range are shown in exponent form too
// (1.3582985290493858e+331 for 2^1100). Beyond 2^MaxShownExponent, which no equation reaches,
// a component shows as "inf", like an overflowed double.
std::string FormatComplex(const WideComplex& z);

// The longest text of FormatComplex: two components, a sign between them and the "i".
inline constexpr int MaxComplexLength = 2 * MaxFixedLength + 2;
// The text of FormatComplex written at out, which has room for MaxComplexLength characters;
// returns the end of what was written. Nothing is allocated.
char* WriteComplex(char* out, Complex z);
char* WriteComplex(char* out, const WideComplex& z);

}  // namespace zsolve
