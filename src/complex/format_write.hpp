// The writers FormatFixed and FormatComplex share: each fills a caller's buffer and returns
// the end of what it wrote; a component's long run of zeros is left to the caller, who writes
// it once where the text finally goes.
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

// A component's text as its writer leaves it: the characters up to `end`, which are never more
// than a few dozen, and then `zeros` more '0's that the caller writes where the text finally
// goes, so that the long run of a huge value is written once.
struct Head {
  char* end;
  int zeros;
};

// The text of FormatFixed.
Written WriteFixed(char* out, double x, int decimals);
// The text of TrimFixed(FormatFixed(x, FixedDecimals)), or the exponent form that stands in for
// a fixed text too long.
Head WriteTrimmedFixed(char* out, double x);
// `count` '0's, none when count <= 0.
char* WriteZeros(char* out, int count);
// Copies 0 <= count characters, at most a head's few dozen, as a few moves of a fixed size that
// overlap where they meet: for texts this short the library's memcpy costs more in its call and
// its choice of method than in the copy.
inline char* CopyShort(char* to, const char* from, std::ptrdiff_t count) {
  const auto n = static_cast<std::size_t>(count);
  if (n >= 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0 && n < 4) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  } else if (n > 32) {
    std::memcpy(to, from, n);
  }
  return to + count;
}

// The first digit of s, "." and the others when there are any, "e+" or "e-" and the exponent
// of the leading digit without leading zeros; "-" first when negative.
char* WriteExponentForm(char* out, bool negative, const Digits& s);
char* WriteNonFinite(char* out, double x);
// The length of s without its trailing zeros and then one trailing point.
std::size_t TrimmedLength(std::string_view s);

}  // namespace zsolve
