// Reads one decimal number: a single scan gathers the 19-digit significand M and its decimal
// exponent E, then M x 10^E is rounded once to the nearest double.
#include "complex/parse_decimal.hpp"

#include <charconv>
#include <cstdint>
#include <limits>

namespace zsolve {
namespace {

constexpr int MaxSignificantDigits = 19;
constexpr std::uint64_t TenToThe18 = 1'000'000'000'000'000'000u;
constexpr std::uint64_t TenToThe19 = 10 * TenToThe18;

// M x 10^E, the magnitude of a number as the text gives it, before any binary rounding.
struct Decimal {
  std::uint64_t m = 0;
  std::int64_t exponent = 0;
  bool negative = false;
};

// What the significant digits left out of M say about rounding it: the first of them, and
// whether any after it is not zero.
struct LeftOut {
  int first = -1;
  bool laterNonZero = false;
};

bool IsDigit(char c) {
  return static_cast<unsigned>(c) - '0' < 10u;
}

// Appends digits to m while it holds fewer than 19 of them; returns where it stopped.
const char* TakeSignificant(const char* p, const char* end, std::uint64_t& m, int& digits) {
  while (p != end && digits < MaxSignificantDigits && IsDigit(*p)) {
    m = 10 * m + static_cast<std::uint64_t>(*p - '0');
    ++digits;
    ++p;
  }
  return p;
}

// Steps over the digits that no longer fit M, noting what they mean for its rounding.
const char* SkipLeftOut(const char* p, const char* end, LeftOut& leftOut) {
  if (p != end && leftOut.first < 0 && IsDigit(*p)) {
    leftOut.first = *p - '0';
    ++p;
  }
  bool nonZero = false;
  for (; p != end && IsDigit(*p); ++p) nonZero |= *p != '0';
  leftOut.laterNonZero |= nonZero;
  return p;
}

// Half to even on the decimal digits: M may become 10^19, which is rewritten as 10^18 x 10^1
// so that it keeps fitting the 19-digit form.
void RoundSignificand(Decimal& number, LeftOut leftOut) {
  const bool up =
      leftOut.first > 5 || (leftOut.first == 5 && (leftOut.laterNonZero || (number.m & 1u) != 0));
  if (!up) return;
  ++number.m;
  if (number.m == TenToThe19) {
    number.m = TenToThe18;
    ++number.exponent;
  }
}

// Syntax and digits in one pass. Returns false for a text that is not a number.
bool ScanDecimal(std::string_view text, Decimal& number) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && (*p == '+' || *p == '-')) {
    number.negative = *p == '-';
    ++p;
  }
  if (p == end) return false;

  std::uint64_t m = 0;
  int digits = 0;
  std::int64_t exponent = 0;
  LeftOut leftOut;
  while (p != end && *p == '0') ++p;
  p = TakeSignificant(p, end, m, digits);
  const char* const leftOutStart = p;
  p = SkipLeftOut(p, end, leftOut);
  exponent += p - leftOutStart;
  if (p != end && *p == '.') {
    ++p;
    if (digits == 0) {
      const char* const zerosStart = p;
      while (p != end && *p == '0') ++p;
      exponent -= p - zerosStart;
    }
    const char* const fractionStart = p;
    p = TakeSignificant(p, end, m, digits);
    exponent -= p - fractionStart;
    p = SkipLeftOut(p, end, leftOut);
  }
  if (p != end) return false;

  number.m = m;
  number.exponent = exponent;
  RoundSignificand(number, leftOut);
  return true;
}

// Every power of ten up to 10^22 is a double exactly (5^22 < 2^53).
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t MaxExactPowerOfTen = 22;
constexpr std::uint64_t MaxExactInteger = std::uint64_t{1} << 53;

// M and 10^|E| are both exact doubles here, so the one multiply or divide is the only rounding,
// and IEEE rounds it correctly.
double ScaleExactly(std::uint64_t m, std::int64_t exponent) {
  const double x = static_cast<double>(m);
  return exponent < 0 ? x / ExactPowersOfTen[-exponent] : x * ExactPowersOfTen[exponent];
}

// from_chars rounds correctly, but it must see M and E rather than the text: digits past the
// nineteenth were already folded into M and would round a second time.
double ScaleByText(std::uint64_t m, std::int64_t exponent) {
  // 20 digits, "e", a sign and 19 digits always fit; the checks only keep the compiler sure of it.
  char buffer[48];
  char* const last = buffer + sizeof buffer;
  char* p = std::to_chars(buffer, last - 1, m).ptr;
  *p++ = 'e';
  p = std::to_chars(p, last, exponent).ptr;
  double value = 0.0;
  if (std::from_chars(buffer, p, value).ec == std::errc::result_out_of_range) {
    // Only texts longer than any entry get here.
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

double NearestDouble(std::uint64_t m, std::int64_t exponent) {
  if (m < MaxExactInteger && exponent >= -MaxExactPowerOfTen && exponent <= MaxExactPowerOfTen) {
    return ScaleExactly(m, exponent);
  }
  return ScaleByText(m, exponent);
}

}  // namespace

double ParseDecimal(std::string_view text) {
  Decimal number;
  if (!ScanDecimal(text, number)) return 0.0;
  const double magnitude = number.m == 0 ? 0.0 : NearestDouble(number.m, number.exponent);
  return number.negative ? -magnitude : magnitude;
}

}  // namespace zsolve
