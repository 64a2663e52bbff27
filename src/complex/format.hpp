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
// to 17 significant digits, then at the last decimal.
std::string FormatFixed(double x, int decimals);
// Removes trailing zeros, then a trailing point.
std::string TrimFixed(std::string_view s);
std::string FormatComplex(Complex z);
// Components too long for the fixed form, or outside the double range, are shown in
// exponent form (1e+300, 1.5e+400).
std::string FormatComplex(const WideComplex& z);

}  // namespace zsolve
