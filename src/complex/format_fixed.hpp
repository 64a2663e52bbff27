// Fixed-point text of one double, rounded twice, and its trimmed form; the writers fill a
// caller's buffer and return the end of what they wrote.
#pragma once

#include <string>
#include <string_view>

#include "complex/format_digits.hpp"

namespace zsolve {

inline constexpr int FixedDecimals = 7;
inline constexpr int MaxFixedLength = 255;

// Fixed-point text of a finite double with `decimals` digits after the point, rounded twice:
// to 17 significant digits, then at the last decimal. A value whose fixed text would be longer
// than MaxFixedLength comes back in exponent form from the same 17 digits, trailing zeros
// removed (3e+247, 1.0000000000000001e+300). Infinities and NaN, which the solver never
// produces, come back as "inf", "-inf" and "nan".
std::string FormatFixed(double x, int decimals);
// Removes trailing zeros, then a trailing point; meant for the fixed texts of FormatFixed.
std::string TrimFixed(std::string_view s);

// The text of TrimFixed(FormatFixed(x, FixedDecimals)) written at out, which has room for
// MaxFixedLength characters; the exponent form is left as it is.
char* WriteTrimmedFixed(char* out, double x);
// The first digit of s (an S without the zeros at its end), "." and the others when there are any,
// "e+" or "e-" and the exponent of the leading digit without leading zeros; "-" first when
// negative.
char* WriteExponentForm(char* out, bool negative, const Digits& s);
char* WriteNonFinite(char* out, double x);

}  // namespace zsolve
