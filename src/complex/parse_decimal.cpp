// Reads one decimal number: one scan checks the syntax and accumulates the digits (a number
// with more than 19 significant digits has its first 19 read again, rounded by the rest), then
// M x 10^E is rounded once to a double.
#include "complex/parse_decimal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "complex/parse_nearest_double.hpp"

namespace zsolve {
namespace {

constexpr std::int64_t MaxSignificantDigits = 19;
constexpr std::uint64_t TenToThe18 = 1'000'000'000'000'000'000u;
constexpr std::uint64_t TenToThe19 = 10 * TenToThe18;

// M x 10^E, the magnitude of a number as its text gives it, before any binary rounding.
struct Decimal {
  std::uint64_t m = 0;
  std::int64_t exponent = 0;
};

// Where the significant digits of a number stand: the point may cut them in two runs, and the
// zeros between the point and the first significant digit lower E without counting.
struct DigitRuns {
  const char* integerBegin;
  const char* integerEnd;
  const char* fractionBegin;  // after those zeros
  const char* fractionEnd;
  std::int64_t zerosAfterPoint;
};

bool IsDigit(char c) {
  return static_cast<unsigned>(c) - '0' < 10u;
}

// Long texts are read eight characters at a time, as one 64-bit word.
constexpr std::uint64_t EightZeros = 0x3030303030303030u;

std::uint64_t LoadEight(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Each byte is 0x30 to 0x39: its high nibble is 3, and stays 3 after adding 6. A byte that
// carries into its neighbour has high nibble F and fails on its own, so byte order is moot.
bool AreEightDigits(std::uint64_t word) {
  constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0u;
  return ((word & High) | (((word + 0x0606060606060606u) & High) >> 4)) == 0x3333333333333333u;
}

// The value of eight digits loaded little-endian (the first digit in the lowest byte): pairs,
// then quadruples, then the whole, each step one multiply.
std::uint64_t EightDigitsValue(std::uint64_t word) {
  word = ((word & 0x0F0F0F0F0F0F0F0Fu) * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  return ((word & 0x0000FFFF0000FFFFu) * (10000 * 4294967296u + 1)) >> 32;
}

const char* SkipZeros(const char* p, const char* end) {
  while (p != end && *p == '0') ++p;
  return p;
}

// Appends digits to m: exact while the number has at most 19 significant digits, which is
// all that most numbers have. Returns where the digits stop. Inline, as the compiler would
// otherwise call it, and a call costs short entries a fifth of their time.
inline const char* AccumulateDigits(const char* p, const char* end, std::uint64_t& m) {
  if constexpr (std::endian::native == std::endian::little) {
    // Two groups of eight fit M; once a third follows, m is no longer used, so long runs of
    // digits are only checked.
    for (int groups = 0; end - p >= 8 && AreEightDigits(LoadEight(p)); ++groups, p += 8) {
      if (groups < 2) m = 100'000'000u * m + EightDigitsValue(LoadEight(p));
    }
  }
  for (; p != end && IsDigit(*p); ++p) m = 10 * m + static_cast<std::uint64_t>(*p - '0');
  return p;
}

bool HasNonZeroDigit(const char* p, const char* end) {
  for (; end - p >= 8; p += 8) {
    if (LoadEight(p) != EightZeros) return true;
  }
  for (; p != end; ++p) {
    if (*p != '0') return true;
  }
  return false;
}

// digits holds at least 19 digits.
std::uint64_t NineteenDigitsValue(const char* digits) {
  std::uint64_t m = 0;
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    m = 100'000'000u * EightDigitsValue(LoadEight(digits)) +
        EightDigitsValue(LoadEight(digits + 8));
    i = 16;
  }
  for (; i < MaxSignificantDigits; ++i) m = 10 * m + static_cast<std::uint64_t>(digits[i] - '0');
  return m;
}

// More than 19 significant digits: M takes the first 19, and the twentieth with everything
// after it rounds M half to even. M may become 10^19, which is kept as 10^18 x 10^1.
Decimal RoundedSignificand(const DigitRuns& runs) {
  const std::int64_t integerDigits = runs.integerEnd - runs.integerBegin;
  char first[MaxSignificantDigits + 1];
  const std::int64_t fromInteger = std::min<std::int64_t>(integerDigits, sizeof first);
  std::memcpy(first, runs.integerBegin, static_cast<std::size_t>(fromInteger));
  std::memcpy(first + fromInteger, runs.fractionBegin,
              sizeof first - static_cast<std::size_t>(fromInteger));

  Decimal number;
  number.m = NineteenDigitsValue(first);
  number.exponent = integerDigits - MaxSignificantDigits - runs.zerosAfterPoint;

  const int leftOut = first[MaxSignificantDigits] - '0';
  const bool laterNonZero =
      integerDigits > MaxSignificantDigits + 1
          ? HasNonZeroDigit(runs.integerBegin + MaxSignificantDigits + 1, runs.integerEnd) ||
                HasNonZeroDigit(runs.fractionBegin, runs.fractionEnd)
          : HasNonZeroDigit(runs.fractionBegin + (MaxSignificantDigits + 1 - integerDigits),
                            runs.fractionEnd);
  if (leftOut > 5 || (leftOut == 5 && (laterNonZero || (number.m & 1u) != 0))) {
    ++number.m;
    if (number.m == TenToThe19) {
      number.m = TenToThe18;
      ++number.exponent;
    }
  }
  return number;
}

// Syntax and digits in one pass. Returns false for a text that is not a number.
bool ScanDecimal(const char* p, const char* end, Decimal& number) {
  if (p == end) return false;
  std::uint64_t m = 0;
  DigitRuns runs{};
  runs.integerBegin = SkipZeros(p, end);
  p = runs.integerEnd = AccumulateDigits(runs.integerBegin, end, m);
  runs.fractionBegin = runs.fractionEnd = p;
  std::int64_t fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* const point = p;
    runs.fractionBegin =
        runs.integerBegin == runs.integerEnd ? SkipZeros(point + 1, end) : point + 1;
    runs.zerosAfterPoint = runs.fractionBegin - (point + 1);
    p = runs.fractionEnd = AccumulateDigits(runs.fractionBegin, end, m);
    fractionDigits = p - (point + 1);
  }
  // A sign, a second point or any other character left over: not a number.
  if (p != end) return false;

  const std::int64_t significant =
      (runs.integerEnd - runs.integerBegin) + (runs.fractionEnd - runs.fractionBegin);
  if (significant <= MaxSignificantDigits) {
    number.m = m;
    number.exponent = -fractionDigits;
  } else {
    number = RoundedSignificand(runs);
  }
  return true;
}

}  // namespace

double ParseDecimal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  Decimal number;
  if (!ScanDecimal(p, end, number)) return 0.0;
  const double magnitude = number.m == 0 ? 0.0 : NearestDouble(number.m, number.exponent);
  return negative ? -magnitude : magnitude;
}

}  // namespace zsolve
