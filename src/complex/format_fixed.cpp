// Fixed-point text of a double, rounded first to 17 significant digits and then at the last
// decimal, with the exponent form as the fallback for magnitudes too long to write in full.
#include "complex/format_fixed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace zsolve {

namespace {

// `count` '0's, none when count <= 0.
char* WriteZeros(char* out, int count) {
  if (count <= 0) return out;
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

// The "-" of a negative value.
char* WriteSign(char* out, bool negative) {
  if (negative) *out++ = '-';
  return out;
}

// A dropped 4 followed by 9s up to a second-last digit of 8 or 9 is taken as a 9: the 17-digit
// rounding has already cut off a tail that would have carried into it. The last digit of S is
// left out of the test on purpose.
bool FourCountsAsNine(const Digits& s, int keep) {
  const int n = s.length;
  if (keep > n - 4) return false;
  for (int i = keep + 1; i <= n - 3; ++i) {
    if (s.digit[i] != '9') return false;
  }
  return s.digit[n - 2] == '8' || s.digit[n - 2] == '9';
}

// The 9s test reads S up to its end, so the zeros that ended the 17 rounded digits count when
// they are digits of S. Finding that out is slow, and only needed where it changes the answer.
bool DroppedFourCountsAsNine(const Digits& s, int keep, double magnitude) {
  const bool withoutZeros = FourCountsAsNine(s, keep);
  if (s.length == SignificantDigits) return withoutZeros;
  Digits withZeros = s;
  withZeros.length = SignificantDigits;
  const bool withZerosCounts = FourCountsAsNine(withZeros, keep);
  if (withZerosCounts == withoutZeros) return withoutZeros;
  return KeepsTrailingZeros(magnitude, s) ? withZerosCounts : withoutZeros;
}

// Rounds s to its digits before the decimal after the last shown one.
void RoundAtLastDecimal(Digits& s, double magnitude, int decimals) {
  const int keep = s.exponent + decimals;
  if (keep < 0) {
    s.length = 0;
    return;
  }
  if (keep >= s.length) return;
  char dropped = s.digit[keep];
  if (dropped == '4' && DroppedFourCountsAsNine(s, keep, magnitude)) dropped = '9';
  if (dropped < '5') {
    s.length = keep;
  } else {
    RoundUpAt(s, keep);
  }
}

char* WriteDigits(char* out, const char* digits, int count) {
  if (count <= 0) return out;
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

// The integer part of s: its digits, then zeros up to its exponent, or "0" when it has none;
// used is how many digits of s it took.
char* WriteIntegerPart(char* out, const Digits& s, int& used) {
  if (s.length == 0 || s.exponent <= 0) {
    used = 0;
    *out++ = '0';
    return out;
  }
  used = std::min(s.exponent, s.length);
  // All 17 are copied and only `used` count: a copy of fixed size takes two moves, a copy of
  // any size a call. The bytes after them are either overwritten or past the end of the text.
  std::memcpy(out, s.digit, sizeof s.digit);
  return WriteZeros(out + used, s.exponent - s.length);
}

char* WriteLayout(char* out, const Digits& s, int decimals) {
  int used = 0;  // digits of s in the integer part
  out = WriteIntegerPart(out, s, used);
  *out++ = '.';
  const char* decimalsStart = out;
  if (s.exponent < 0) out = WriteZeros(out, std::min(-s.exponent, decimals));
  out = WriteDigits(out, s.digit + used, s.length - used);
  return WriteZeros(out, decimals - static_cast<int>(out - decimalsStart));
}

// Whether the fixed text of S fits in MaxFixedLength. The 17-digit rounding fixes the number of
// integer digits; the last-decimal rounding adds one only where E + decimals < 17, and such a
// text is short.
bool FitsFixed(bool negative, const Digits& s, int decimals) {
  return int{negative} + std::max(s.exponent, 1) + 1 + decimals <= MaxFixedLength;
}

// S of x rounded at the last decimal. When the fixed text would be too long, fits is false and
// s is S as the exponent form shows it, without that rounding.
struct FixedParts {
  bool negative = false;
  bool fits = true;
  Digits s;
};

FixedParts RoundedParts(double x, int decimals) {
  const double magnitude = std::fabs(x);
  // S is made in place: copied whole just after it was written piece by piece, it would wait
  // for those writes.
  FixedParts parts{std::signbit(x), true, magnitude != 0.0 ? DigitsOfDouble(magnitude) : Digits{}};
  parts.fits = FitsFixed(parts.negative, parts.s, decimals);
  if (parts.fits && parts.s.length > 0) RoundAtLastDecimal(parts.s, magnitude, decimals);
  return parts;
}

// The length of s without its trailing zeros and then one trailing point.
std::size_t TrimmedLength(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == '0') --n;
  if (n > 0 && s[n - 1] == '.') --n;
  return n;
}

// The text of FormatFixed; `fixed` is false for the exponent form and for "inf", "-inf", "nan".
struct FixedText {
  char* end;
  bool fixed;
};

}  // namespace

char* WriteNonFinite(char* out, double x) {
  const std::string_view text = std::isnan(x) ? "nan" : std::signbit(x) ? "-inf" : "inf";
  return WriteDigits(out, text.data(), static_cast<int>(text.size()));
}

char* WriteExponentForm(char* out, bool negative, const Digits& s) {
  const int length = s.length;
  out = WriteSign(out, negative);
  *out++ = length > 0 ? s.digit[0] : '0';
  if (length > 1) {
    *out++ = '.';
    out = WriteDigits(out, s.digit + 1, length - 1);
  }
  const int exponent = length > 0 ? s.exponent - 1 : 0;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  return std::to_chars(out, out + 16, exponent < 0 ? -exponent : exponent).ptr;
}

namespace {

FixedText WriteFixed(char* out, double x, int decimals) {
  if (!std::isfinite(x)) return {WriteNonFinite(out, x), false};
  // More decimals than this cannot fit anyway; the clamp keeps the arithmetic below small.
  decimals = std::clamp(decimals, 0, MaxFixedLength);
  const FixedParts parts = RoundedParts(x, decimals);
  if (!parts.fits) return {WriteExponentForm(out, parts.negative, parts.s), false};
  out = WriteSign(out, parts.negative);
  return {WriteLayout(out, parts.s, decimals), true};
}

// The trimmed text at `start`, which ends at `end`.
char* Trimmed(char* start, const char* end) {
  return start + TrimmedLength(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// From 2^56 on, a double is a whole number of at least 17 digits: nothing is rounded at the
// seventh decimal, and its seven decimals are zeros, which trimming takes off with the point.
// So its text is laid out without them, and without the steps of the general path, which on
// such parts costs about a tenth more (docs/performance.md, "The formatter and the parser").
constexpr double MinWhole = 0x1p56;

char* WriteTrimmedWhole(char* out, double magnitude, bool negative) {
  const Digits s = DigitsOfDouble(magnitude);
  if (!FitsFixed(negative, s, FixedDecimals)) return WriteExponentForm(out, negative, s);
  int used = 0;
  char* end = WriteIntegerPart(WriteSign(out, negative), s, used);
  *end++ = '.';
  return Trimmed(out, end);
}

}  // namespace

char* WriteTrimmedFixed(char* out, double x) {
  const double magnitude = std::fabs(x);
  if (magnitude >= MinWhole && magnitude <= std::numeric_limits<double>::max()) {
    return WriteTrimmedWhole(out, magnitude, std::signbit(x));
  }
  const FixedText text = WriteFixed(out, x, FixedDecimals);
  return text.fixed ? Trimmed(out, text.end) : text.end;
}

std::string FormatFixed(double x, int decimals) {
  char text[MaxFixedLength];
  return std::string(text, WriteFixed(text, x, decimals).end);
}

std::string TrimFixed(std::string_view s) {
  return std::string(s.substr(0, TrimmedLength(s)));
}

}  // namespace zsolve
