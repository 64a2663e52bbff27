// S of a double: std::to_chars rounds the exact binary value to 17 digits, ties to even.
#include "complex/format_digits.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace zsolve {

void RoundUpAt(Digits& s, int length) {
  s.length = length;
  while (s.length > 0 && s.digit[s.length - 1] == '9') --s.length;
  if (s.length == 0) {
    s.digit[0] = '1';
    s.length = 1;
    ++s.exponent;
    return;
  }
  ++s.digit[s.length - 1];
}

namespace {

// Reads the exponent of a scientific text such as "1.2500000000000000e-07".
int ScientificExponent(const char* e, const char* end) {
  const bool negative = e[1] == '-';
  int value = 0;
  for (const char* p = e + 2; p < end; ++p) value = value * 10 + (*p - '0');
  return negative ? -value : value;
}

}  // namespace

Digits DigitsOfDouble(double magnitude) {
  // d.dddddddddddddddde+ddd: the first digit, the point, 16 digits, then the exponent.
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, SignificantDigits - 1)
                        .ptr;
  Digits s;
  s.digit[0] = text[0];
  std::memcpy(s.digit + 1, text + 2, SignificantDigits - 1);
  s.exponent = ScientificExponent(text + SignificantDigits + 1, end) + 1;
  s.length = SignificantDigits;
  while (s.digit[s.length - 1] == '0') --s.length;  // the first digit is never zero
  return s;
}

bool KeepsTrailingZeros(double magnitude, const Digits& s) {
  // A double has at most 767 significant digits, so this precision writes all of them.
  constexpr int ExactPrecision = 800;
  char text[ExactPrecision + 16];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, ExactPrecision)
                        .ptr;
  const char* mark = std::find(static_cast<const char*>(text), end, 'e');
  if (ScientificExponent(mark, end) + 1 != s.exponent) return false;  // a carry: it went up
  // Rounding went down exactly when the first 17 exact digits are those of s.
  if (text[0] != s.digit[0] || std::memcmp(text + 2, s.digit + 1, SignificantDigits - 1) != 0) {
    return false;
  }
  return std::any_of(static_cast<const char*>(text) + SignificantDigits + 1, mark,
                     [](char c) { return c != '0'; });
}

}  // namespace zsolve
