// S of a double: exact integer arithmetic for the magnitudes that are shown with decimals, and
// the library's conversion to text, which rounds the exact binary value to 17 digits with ties to
// even, elsewhere.
#include "complex/format_digits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "complex/double_text.hpp"
#include "complex/exact_arithmetic.hpp"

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

void DropTrailingZeros(Digits& s) {
  while (s.length > 0 && s.digit[s.length - 1] == '0') --s.length;
}

namespace {

// Reads the exponent of a scientific text such as "1.2500000000000000e-07". A double's has two
// digits or three, told by the length and read without a loop, whose end no branch could learn.
int ScientificExponent(const char* e, const char* end) {
  const bool negative = e[1] == '-';
  const bool three = end - e == 5;
  const int firstTwo = (e[2] - '0') * 10 + (e[3] - '0');
  const int value = three ? firstTwo * 10 + (e[4] - '0') : firstTwo;
  return negative ? -value : value;
}

void DigitsByToChars(double magnitude, Digits& s) {
  // d.dddddddddddddddde+ddd: the first digit, the point, 16 digits, then the exponent.
  char text[32];
  const char* end = ToScientificChars(text, text + sizeof text, magnitude, SignificantDigits - 1);
  s.digit[0] = text[0];
  std::memcpy(s.digit + 1, text + 2, SignificantDigits - 1);
  s.exponent = ScientificExponent(text + SignificantDigits + 1, end) + 1;
  s.length = SignificantDigits;
  DropTrailingZeros(s);
  s.zeros = s.length < SignificantDigits ? TrailingZeros::Unknown : TrailingZeros::AreNotDigits;
}

#if defined(__SIZEOF_INT128__)

// The magnitudes 2^-36 <= x < 2^56 have between -10 and 17 integer digits, so x * 10^(17 - E)
// needs 5^p for p up to 27 (MaxPowerOfFive): below 2^63, and times a 53-bit mantissa below
// 2^116.
constexpr int MinFastBinaryExponent = -35;  // b in x = f * 2^b, 0.5 <= f < 1
constexpr int MaxFastBinaryExponent = 56;
constexpr std::uint64_t Low17Digits = 10000000000000000;    // 10^16
constexpr std::uint64_t High17Digits = 100000000000000000;  // 10^17

// Writes the 17 digits of 10^16 <= n < 10^17 as two halves of 32-bit arithmetic, two digits
// at a time.
void WriteSeventeenDigits(char* out, std::uint64_t n) {
  static constexpr char Pairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
      "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
      "888990919293949596979899";
  auto high = static_cast<std::uint32_t>(n / 100000000);  // nine digits
  auto low = static_cast<std::uint32_t>(n % 100000000);   // eight digits
  for (int end = 17; end > 9; end -= 2, low /= 100) {
    std::memcpy(out + end - 2, Pairs + 2 * std::size_t{low % 100}, 2);
  }
  for (int end = 9; end > 1; end -= 2, high /= 100) {
    std::memcpy(out + end - 2, Pairs + 2 * std::size_t{high % 100}, 2);
  }
  out[0] = static_cast<char>('0' + high);
}

// S from x * 10^(17 - E) = m * 5^p * 2^(e + p), computed exactly: the integer part is the 17
// digits, the bits shifted out decide the rounding, ties to even, and tell whether it went down.
bool DigitsByScaling(double magnitude, Digits& s) {
  const auto bits = BitsOfDouble(magnitude);
  // b of x = f * 2^b, 0.5 <= f < 1, read from the bits: this range holds only normal doubles.
  const int binaryExponent = static_cast<int>(bits >> 52) - 1022;
  if (binaryExponent < MinFastBinaryExponent || binaryExponent > MaxFastBinaryExponent) {
    return false;
  }
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int e = binaryExponent - 53;
  // 2^(b-1) <= x < 2^b gives E = floor((b - 1) log10 2) + 1 or one more; 1233 / 4096 is close
  // enough to log10 2 for these b.
  int decimalExponent = (((binaryExponent - 1) * 1233) >> 12) + 1;
  for (int attempt = 0; attempt < 2; ++attempt, ++decimalExponent) {
    const int p = SignificantDigits - decimalExponent;
    if (p < 0 || p > MaxPowerOfFive) return false;
    const Uint128 product = Uint128{mantissa} * PowersOfFive[static_cast<std::size_t>(p)];
    const int shift = e + p;
    Uint128 whole = product;
    Uint128 rest = 0;
    Uint128 half = 0;
    if (shift >= 0) {
      whole <<= shift;
    } else {
      whole >>= -shift;
      rest = product & ((Uint128{1} << -shift) - 1);
      half = Uint128{1} << (-shift - 1);
    }
    if (whole >= High17Digits) continue;    // E was one more
    if (whole < Low17Digits) return false;  // cannot happen; the slow way is always right
    auto digits = static_cast<std::uint64_t>(whole);
    const bool up = rest != 0 && (rest > half || (rest == half && (digits & 1) != 0));
    s.exponent = decimalExponent;
    if (up && ++digits == High17Digits) {
      digits = Low17Digits;
      ++s.exponent;
    }
    WriteSeventeenDigits(s.digit, digits);
    s.length = SignificantDigits;
    DropTrailingZeros(s);
    const bool cutDown = rest != 0 && !up && s.length < SignificantDigits;
    s.zeros = cutDown ? TrailingZeros::AreDigits : TrailingZeros::AreNotDigits;
    return true;
  }
  return false;
}

#else

bool DigitsByScaling(double, Digits&) {
  return false;
}

#endif

}  // namespace

// The scaling pays (docs/performance.md has the figures), and it settles the trailing zeros that
// to_chars leaves unknown.
Digits DigitsOfDouble(double magnitude) {
  Digits s;
  if (!DigitsByScaling(magnitude, s)) DigitsByToChars(magnitude, s);
  return s;
}

bool KeepsTrailingZeros(double magnitude, const Digits& s) {
  if (s.zeros != TrailingZeros::Unknown) return s.zeros == TrailingZeros::AreDigits;
  // A double has at most 767 significant digits, so this precision writes all of them.
  constexpr int ExactPrecision = 800;
  char text[ExactPrecision + 16];
  const char* end = ToScientificChars(text, text + sizeof text, magnitude, ExactPrecision);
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
