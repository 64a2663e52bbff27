// Fixed-point text of a double, rounded first to 17 significant digits and then at the last
// decimal, with the exponent form as the fallback for magnitudes too long to write in full.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "complex/double_text.hpp"
#include "complex/format.hpp"
#include "complex/format_write.hpp"

namespace zsolve {

// Out of line, so that the call goes to the C library's memset: inlined where the count is
// known to be small, memset becomes rep stos, whose start-up alone costs more than the run.
[[gnu::noinline]] char* WriteZeros(char* out, int count) {
  if (count <= 0) return out;
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

namespace {

// The "-" of a negative value. Signs come in no order a branch could learn, so the character is
// always stored and only counted when it belongs.
char* WriteSign(char* out, bool negative) {
  *out = '-';
  return out + int{negative};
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
  const auto n = static_cast<std::size_t>(count);
  // Copies of a fixed size, overlapping where they meet, for the at most 17 digits of S; a
  // call for longer texts.
  if (n >= 8 && n <= SignificantDigits) {
    std::memcpy(out, digits, 8);
    if (n > 16) std::memcpy(out + 8, digits + 8, 8);
    std::memcpy(out + n - 8, digits + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(out, digits, 4);
    std::memcpy(out + n - 4, digits + n - 4, 4);
  } else {
    std::memcpy(out, digits, n);
  }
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
  out = WriteDigits(out, s.digit, used);
  return WriteZeros(out, s.exponent - s.length);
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

// WriteLayout as TrimFixed leaves it: the decimals end at the last digit of s that is not a
// zero, and without any the point goes too. Nothing is written only to be taken back.
char* WriteTrimmedLayout(char* out, const Digits& s, int decimals) {
  int used = 0;  // digits of s in the integer part
  out = WriteIntegerPart(out, s, used);
  int last = s.length;
  while (last > used && s.digit[last - 1] == '0') --last;
  if (last == used) return out;
  *out++ = '.';
  if (s.exponent < 0) out = WriteZeros(out, std::min(-s.exponent, decimals));
  return WriteDigits(out, s.digit + used, last - used);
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
  // The 17-digit rounding fixes the number of integer digits; the last-decimal rounding adds
  // one only where E + decimals < 17, and such a text is short.
  const int length = int{parts.negative} + std::max(parts.s.exponent, 1) + 1 + decimals;
  parts.fits = length <= MaxFixedLength;
  if (parts.fits && parts.s.length > 0) RoundAtLastDecimal(parts.s, magnitude, decimals);
  return parts;
}

}  // namespace

char* WriteNonFinite(char* out, double x) {
  const std::string_view text = std::isnan(x) ? "nan" : std::signbit(x) ? "-inf" : "inf";
  return WriteDigits(out, text.data(), static_cast<int>(text.size()));
}

char* WriteExponentForm(char* out, bool negative, const Digits& s) {
  int length = s.length;
  while (length > 1 && s.digit[length - 1] == '0') --length;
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

Written WriteFixed(char* out, double x, int decimals) {
  if (!std::isfinite(x)) return {WriteNonFinite(out, x), false};
  // More decimals than this cannot fit anyway; the clamp keeps the arithmetic below small.
  decimals = std::clamp(decimals, 0, MaxFixedLength);
  const FixedParts parts = RoundedParts(x, decimals);
  if (!parts.fits) return {WriteExponentForm(out, parts.negative, parts.s), false};
  out = WriteSign(out, parts.negative);
  return {WriteLayout(out, parts.s, decimals), true};
}

namespace {

constexpr std::uint64_t TenToTheSeven = 10000000;
constexpr std::uint64_t FiveToTheSeven = 78125;
// Scaled values below 10^17 have at most 17 digits, so S is all of them.
constexpr std::uint64_t MaxScaled = 100000000000000000;

// |x| * 10^7 when that is an integer below 10^17. Such an x has at most seven decimals and at
// most 17 digits in all: its exact expansion is S, and nothing is rounded at the seventh
// decimal. With x = m * 2^e, the product is m * 5^7 * 2^(e + 7): an integer exactly when the
// low bits of m cover the power of two left over.
bool ScaledExactly(double x, std::uint64_t& scaled) {
  const auto bits = BitsOfDouble(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;  // zero, subnormal, inf, nan
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int drop = 1075 - biased - FixedDecimals;  // -(e + 7), with e = biased - 1075
  // With no power of two to drop, m >= 2^52 alone makes the product too large.
  if (drop <= 0 || drop > 52 || std::countr_zero(m) < drop) return false;
  const std::uint64_t whole = m >> drop;
  if (whole >= MaxScaled / FiveToTheSeven) return false;
  scaled = whole * FiveToTheSeven;
  return true;
}

// The two digits of each number below 100, so that seven decimals take four steps rather than
// seven divisions, and their trailing zeros none.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void PutPair(char* out, std::uint32_t pair) {
  std::memcpy(out, &DigitPairs[2 * std::size_t{pair}], 2);
}

// The integer part, then the decimals without their trailing zeros, and no point without them.
// All seven decimals are written, then the zeros at their end are left behind: the text of a
// scaled value is short, well within the room of a component.
char* WriteScaled(char* out, bool negative, std::uint64_t scaled) {
  out = WriteSign(out, negative);
  out = std::to_chars(out, out + 20, scaled / TenToTheSeven).ptr;
  const auto fraction = static_cast<std::uint32_t>(scaled % TenToTheSeven);
  if (fraction == 0) return out;
  *out++ = '.';
  const std::uint32_t rest = fraction % 1000000;
  out[0] = static_cast<char>('0' + fraction / 1000000);
  PutPair(out + 1, rest / 10000);
  PutPair(out + 3, rest / 100 % 100);
  PutPair(out + 5, rest % 100);
  int width = FixedDecimals;
  while (out[width - 1] == '0') --width;  // a fraction that is not zero has a digit that is not
  return out + width;
}

// From 2^56 on, a double is an integer of at least 17 digits: S is the 17 digits to_chars
// rounds it to, nothing is left to round at the seventh decimal, and the trimmed text is those
// digits and zeros up to E digits in all. The digits go from to_chars' text to the output at
// once; the zeros are left to the caller.
constexpr double MinWhole = 0x1p56;

Head WriteWhole(char* out, double x) {
  // d.dddddddddddddddde+ddd: the first digit, the point, 16 digits, "e+" and the exponent.
  char text[32];
  const char* end =
      ToScientificChars(text, text + sizeof text, std::fabs(x), SignificantDigits - 1);
  int exponent = 0;
  for (const char* p = text + SignificantDigits + 3; p < end; ++p) {
    exponent = exponent * 10 + (*p - '0');
  }
  const bool negative = std::signbit(x);
  const int digits = exponent + 1;  // E
  if (int{negative} + digits + 1 + FixedDecimals > MaxFixedLength) {
    // The exponent form is to_chars' own text less the zeros that end its digits, and the point
    // when they all go. Its exponent, from e+246 on, has three digits and no zeros to take off.
    constexpr int MarkAt = SignificantDigits + 1;  // where the "e" stands
    constexpr int ExponentLength = 5;              // "e+" and three digits
    int kept = MarkAt;
    while (text[kept - 1] == '0') --kept;
    if (text[kept - 1] == '.') --kept;
    out = WriteSign(out, negative);
    std::memcpy(out, text, MarkAt);  // whole, then only the part kept counts
    std::memcpy(out + kept, text + MarkAt, ExponentLength);
    return {out + kept + ExponentLength, 0};
  }
  out = WriteSign(out, negative);
  out[0] = text[0];
  std::memcpy(out + 1, text + 2, SignificantDigits - 1);
  return {out + SignificantDigits, digits - SignificantDigits};
}

}  // namespace

Head WriteTrimmedFixed(char* out, double x) {
  // Huge values first: none is scaled exactly, and they have the most work still to do.
  if (std::fabs(x) >= MinWhole) {
    return std::isfinite(x) ? WriteWhole(out, x) : Head{WriteNonFinite(out, x), 0};
  }
  std::uint64_t scaled = 0;
  if (ScaledExactly(x, scaled)) return {WriteScaled(out, std::signbit(x), scaled), 0};
  if (std::isnan(x)) return {WriteNonFinite(out, x), 0};
  // Below 2^56 a text has at most 17 integer digits, so whatever zeros it has are few.
  const FixedParts parts = RoundedParts(x, FixedDecimals);
  if (!parts.fits) return {WriteExponentForm(out, parts.negative, parts.s), 0};
  out = WriteSign(out, parts.negative);
  return {WriteTrimmedLayout(out, parts.s, FixedDecimals), 0};
}

std::string FormatFixed(double x, int decimals) {
  char text[MaxComponentLength];
  return std::string(text, WriteFixed(text, x, decimals).end);
}

std::size_t TrimmedLength(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == '0') --n;
  if (n > 0 && s[n - 1] == '.') --n;
  return n;
}

std::string TrimFixed(std::string_view s) {
  return std::string(s.substr(0, TrimmedLength(s)));
}

}  // namespace zsolve
