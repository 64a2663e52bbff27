// S of a Wide beyond the double range: its integer value is expanded exactly in base 10^9.
#include "complex/format_wide.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "complex/format_complex.hpp"

namespace zsolve {

namespace {

constexpr std::uint32_t LimbBase = 1000000000;
constexpr int LimbDigits = 9;
// 2^MaxShownExponent has fewer than MaxShownExponent * log10(2) + 1 digits.
constexpr int MaxLimbs = MaxShownExponent * 30103 / 100000 / LimbDigits + 2;
// Shifting a limb below 10^9 by 29 bits and adding a carry stays below 2^64, and the carry
// out stays below one limb.
constexpr int MaxShiftStep = 29;

struct BigInteger {
  std::array<std::uint32_t, MaxLimbs> limb;  // least significant first
  std::size_t count = 0;
};

void MultiplyByPowerOfTwo(BigInteger& n, std::int64_t power) {
  while (power > 0) {
    const int step = power < MaxShiftStep ? static_cast<int>(power) : MaxShiftStep;
    power -= step;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n.count; ++i) {
      const std::uint64_t t = (std::uint64_t{n.limb[i]} << step) + carry;
      n.limb[i] = static_cast<std::uint32_t>(t % LimbBase);
      carry = t / LimbBase;
    }
    if (carry != 0) n.limb[n.count++] = static_cast<std::uint32_t>(carry);
  }
}

}  // namespace

Digits DigitsOfWide(Wide magnitude) {
  if (magnitude.exponent < 53 || magnitude.exponent > MaxShownExponent) return {};
  // The value is the 53-bit integer M = |mantissa| * 2^53 times 2^(exponent - 53).
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(std::fabs(magnitude.mantissa), 53));
  BigInteger n;
  while (m != 0) {
    n.limb[n.count++] = static_cast<std::uint32_t>(m % LimbBase);
    m /= LimbBase;
  }
  MultiplyByPowerOfTwo(n, magnitude.exponent - 53);

  // The leading limb without its leading zeros, then whole limbs until 18 digits are known.
  char text[3 * LimbDigits] = {};
  int written =
      static_cast<int>(std::to_chars(text, text + LimbDigits, n.limb[n.count - 1]).ptr - text);
  const int totalDigits = written + LimbDigits * static_cast<int>(n.count - 1);
  std::size_t unread = n.count - 1;  // limbs 0 to unread - 1 are not written out yet
  for (; written <= SignificantDigits && unread > 0; written += LimbDigits) {
    std::uint32_t value = n.limb[--unread];
    for (int i = LimbDigits - 1; i >= 0; --i, value /= 10)
      text[written + i] = char('0' + value % 10);
  }
  for (int i = written; i <= SignificantDigits; ++i) text[i] = '0';
  bool laterNonZero = false;
  for (int i = SignificantDigits + 1; i < written; ++i) laterNonZero |= text[i] != '0';
  for (std::size_t i = 0; i < unread; ++i) laterNonZero |= n.limb[i] != 0;

  Digits s;
  std::memcpy(s.digit, text, SignificantDigits);
  s.length = SignificantDigits;
  s.exponent = totalDigits;
  // Nearest, ties to even, on the digit after the 17th and whatever follows it.
  const char first = text[SignificantDigits];
  const bool oddLast = (text[SignificantDigits - 1] - '0') % 2 == 1;
  if (first > '5' || (first == '5' && (laterNonZero || oddLast))) RoundUpAt(s, SignificantDigits);
  DropTrailingZeros(s);
  return s;
}

}  // namespace zsolve
