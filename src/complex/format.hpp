// Turns the solution z into its compact display text: at most seven decimals, trimmed.
#pragma once

#include <string>
#include <string_view>

#include "complex/complex.hpp"
#include "complex/wide.hpp"

namespace zsolve {

inline constexpr double ZeroThreshold = 1e-7;  // smaller components are not shown
inline constexpr int FixedDecimals = 7;
inline constexpr int SignificantDigits = 17;
inline constexpr int MaxFixedLength = 255;

// Fixed-point text of a finite double with `decimals` digits after the point, rounded twice:
// to 17 significant digits, then at the last decimal. A value whose fixed text would be longer
// than MaxFixedLength comes back in exponent form instead (1.0000000000000001e+300).
// Infinities and NaN, which the solver never produces, come back as "inf", "-inf" and "nan".
std::string FormatFixed(double x, int decimals);
// Removes trailing zeros, then a trailing point; meant for the fixed texts of FormatFixed.
std::string TrimFixed(std::string_view s);
std::string FormatComplex(Complex z);
// Components too long for the fixed form, or outside the double range, are shown in
// exponent form (1e+300, 1.5e+400) from the same 17 significant digits. Magnitudes up to
// 2^MaxShownExponent are converted exactly; larger ones show as "inf", like an overflowed double.
std::string FormatComplex(const WideComplex& z);

inline constexpr int MaxShownExponent = 16384;

}  // namespace zsolve
