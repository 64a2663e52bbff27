// The writers FormatFixed and FormatComplex share: each fills a caller's buffer and returns
// the end of what it wrote.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "complex/format_digits.hpp"

namespace zsolve {

// No writer below puts more than this many characters into its buffer.
inline constexpr int MaxComponentLength = MaxFixedLength;

struct Written {
  char* end;
  bool fixed;  // false for the exponent form and for "inf", "-inf", "nan"
};

// The text of FormatFixed.
Written WriteFixed(char* out, double x, int decimals);
// The text of TrimFixed(FormatFixed(x, FixedDecimals)), or the exponent form that stands in for
// a fixed text too long.
char* WriteTrimmedFixed(char* out, double x);
// `count` '0's, none when count <= 0.
char* WriteZeros(char* out, int count);
// The first digit of s, "." and the others when there are any, "e+" or "e-" and the exponent
// of the leading digit without leading zeros; "-" first when negative.
char* WriteExponentForm(char* out, bool negative, const Digits& s);
char* WriteNonFinite(char* out, double x);
// The length of s without its trailing zeros and then one trailing point.
std::size_t TrimmedLength(std::string_view s);

}  // namespace zsolve
