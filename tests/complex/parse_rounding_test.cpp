// ParseDecimal against a slow, obviously exact reference: the 19-digit significand is read
// from the digit string, and the result is checked against the midpoints of its neighbouring
// doubles in big-integer arithmetic. The texts are pseudo-random (fixed seeds), many of them
// long or within a few units of the 19th digit of a halfway point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "complex/parse_decimal.hpp"
#include "complex/parse_nearest_double.hpp"
#include "decimal_reference.hpp"

namespace zsolve {
namespace {

using namespace reference;

::testing::AssertionResult IsNearestDouble(std::uint64_t m, int e, double d) {
  const char* fault = NearestDoubleFault(m, e, d);
  if (fault == nullptr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

void ExpectReferenceValue(const std::string& text) {
  const Significand s = ReferenceSignificand(text);
  const double d = ParseDecimal(text);
  EXPECT_EQ(std::signbit(d), s.negative) << text;
  EXPECT_TRUE(IsNearestDouble(s.m, s.exponent, std::fabs(d)))
      << text << "\n  M = " << s.m << ", E = " << s.exponent << ", got " << std::hexfloat << d;
}

// ---- Texts ----

using Random = std::mt19937_64;

// Raw engine output, so the sequence is the same with every standard library.
int Below(Random& random, int bound) {
  return static_cast<int>(random() % static_cast<std::uint64_t>(bound));
}

std::string RandomDigits(Random& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + Below(random, 10)));
  return digits;
}

// digits x 10^exponent in positional form, with a random sign and optional decorations that
// keep the value: leading zeros, a trailing point, trailing zeros after the point.
std::string Positional(Random& random, const std::string& digits, int exponent) {
  std::string body;
  if (exponent >= 0) {
    body.append(digits).append(static_cast<std::size_t>(exponent), '0');
    if (Below(random, 4) == 0) body.append(".");
  } else if (static_cast<std::size_t>(-exponent) < digits.size()) {
    const std::size_t point = digits.size() - static_cast<std::size_t>(-exponent);
    body.append(digits, 0, point).append(".").append(digits, point);
  } else {
    body.append(".")
        .append(static_cast<std::size_t>(-exponent) - digits.size(), '0')
        .append(digits);
  }
  if (Below(random, 8) == 0 && body.find('.') != std::string::npos) {
    body.append(static_cast<std::size_t>(Below(random, 6)), '0');
  }
  static const char* const signs[] = {"-", "+", "", ""};
  std::string text = signs[Below(random, 4)];
  if (Below(random, 4) == 0) text.append(static_cast<std::size_t>(Below(random, 4)), '0');
  return text.append(body);
}

// Any shape of number up to the 254 characters of an entry.
std::string RandomNumberText(Random& random) {
  const int lengthKind = Below(random, 4);
  const int significant = lengthKind == 0   ? 1 + Below(random, 16)
                          : lengthKind == 1 ? 16 + Below(random, 6)
                          : lengthKind == 2 ? 22 + Below(random, 30)
                                            : 52 + Below(random, 190);
  std::string digits = RandomDigits(random, significant);
  if (Below(random, 3) == 0) digits[0] = static_cast<char>('1' + Below(random, 9));
  const int room = 250 - significant;
  const int exponent = Below(random, room + 1) - Below(random, room + 1);
  std::string text = Positional(random, digits, exponent);
  if (text.size() > 254) text.resize(254);  // a prefix of a number longer than a sign is one too
  return text;
}

struct DecimalDigits {
  std::string digits;  // significant, first one not 0
  int exponent = 0;    // value = digits x 10^exponent
};

// The exact decimal value of c x 2^j.
DecimalDigits ExactDecimal(std::uint64_t c, int j) {
  BigInteger n = FromUnsigned(c);
  DecimalDigits d;
  if (j >= 0) {
    ShiftLeft(n, j);
  } else {
    MultiplyByPowerOfFive(n, -j);
    d.exponent = j;
  }
  d.digits = ToDecimal(n);
  const std::size_t last = d.digits.find_last_not_of('0');
  d.exponent += static_cast<int>(d.digits.size() - last - 1);
  d.digits.resize(last + 1);
  return d;
}

// Adds delta (-1 or +1) to the last digit, carrying; the first digit stays non-zero.
void NudgeLastDigit(DecimalDigits& d, int delta) {
  for (std::size_t i = d.digits.size(); i-- > 0;) {
    const int digit = d.digits[i] - '0' + delta;
    if (digit >= 0 && digit <= 9) {
      d.digits[i] = static_cast<char>('0' + digit);
      break;
    }
    d.digits[i] = delta > 0 ? '0' : '9';
    if (i == 0) d.digits = std::string("1").append(d.digits);  // only when carrying up
  }
  if (d.digits[0] == '0') d.digits.erase(0, 1);
}

// A text whose value sits on or within a unit of the 19th digit of the midpoint between a
// random double (between about 10^-200 and 10^200) and its upper neighbour.
std::string NearHalfwayText(Random& random) {
  const std::uint64_t f = (std::uint64_t{1} << 52) | (random() >> 12);
  const int k = Below(random, 1300) - 716;
  const DecimalDigits midpoint = ExactDecimal(2 * f + 1, k - 1);
  DecimalDigits d = midpoint;
  const int keep = 15 + Below(random, 10);
  if (d.digits.size() > static_cast<std::size_t>(keep)) {
    d.exponent += static_cast<int>(d.digits.size()) - keep;
    d.digits.resize(static_cast<std::size_t>(keep));
  }
  const int nudge = Below(random, 3) - 1;
  if (nudge != 0) NudgeLastDigit(d, nudge);
  static const char* const suffixes[] = {"",      "",  "5", "50",   "500000", "50001",
                                         "49999", "4", "6", "0001", "9999999"};
  const std::string suffix = suffixes[Below(random, 11)];
  d.digits += suffix;
  d.exponent -= static_cast<int>(suffix.size());
  return Positional(random, d.digits, d.exponent);
}

// An exact halfway point with at most 19 significant digits. With h = c x 5^e an odd 54-bit
// number, h x 2^s lies halfway between two doubles for any s. Written as (c x 2^j) x 10^e
// for s = e + j, or as (h x 5^t) / 10^t for s = -t.
std::string ExactTieText(Random& random) {
  const int e = Below(random, 24);
  std::uint64_t power = 1;
  for (int i = 0; i < e; ++i) power *= 5;
  const std::uint64_t low = ((std::uint64_t{1} << 53) + power - 1) / power;
  const std::uint64_t high = ((std::uint64_t{1} << 54) - 1) / power;
  std::uint64_t c = low + random() % (high - low + 1);
  if (c % 2 == 0) c = c < high ? c + 1 : c - 1;
  if (Below(random, 3) == 0) {
    const int t = 1 + Below(random, 4);  // h x 5^4 < 2^64
    std::uint64_t m = c * power;
    for (int i = 0; i < t; ++i) m *= 5;
    return Positional(random, std::to_string(m), -t);
  }
  constexpr std::uint64_t MaxM = 9'999'999'999'999'999'999u;
  int room = 0;  // the largest j that keeps c x 2^j within 19 digits
  while (room < 63 && c <= MaxM >> (room + 1)) ++room;
  return Positional(random, std::to_string(c << Below(random, room + 1)), e);
}

TEST(ParseDecimalRounding, MatchesTheExactReferenceOnRandomTexts) {
  Random random(20240611);
  for (int i = 0; i < 20000; ++i) ExpectReferenceValue(RandomNumberText(random));
}

TEST(ParseDecimalRounding, MatchesTheExactReferenceNearHalfwayPoints) {
  Random random(7349);
  for (int i = 0; i < 50000; ++i) ExpectReferenceValue(NearHalfwayText(random));
}

TEST(ParseDecimalRounding, BreaksExactTiesToEven) {
  Random random(1117);
  for (int i = 0; i < 5000; ++i) ExpectReferenceValue(ExactTieText(random));
}

// Every exponent a text can give, and more, with significands of every length; the paths of
// the conversion meet at |E| = 22 and |E| = 27, and the slower ones must also be right where
// the fast one is taken.
TEST(NearestDouble, MatchesTheExactReferenceOverEveryExponent) {
  Random random(99);
  for (int e = -300; e <= 288; ++e) {
    for (int i = 0; i < 40; ++i) {
      const int bits = 1 + Below(random, 64);
      std::uint64_t m = random() >> (64 - bits) | std::uint64_t{1} << (bits - 1);
      if (m > 10'000'000'000'000'000'000u) m /= 2;
      EXPECT_TRUE(IsNearestDouble(m, e, NearestDouble(m, e))) << m << "e" << e;
      EXPECT_TRUE(IsNearestDouble(m, e, RoundDecimalExactly(m, e))) << m << "e" << e;
    }
  }
}

// No caller passes a zero significand, but one must still come back as +0 from every route,
// not shift past the width of the integers that scale it.
TEST(NearestDouble, ZeroSignificandGivesZeroOnEveryRoute) {
  for (const int e : {-300, -28, -27, -23, -1, 0, 1, 23, 27, 28, 288}) {
    const double d = RoundDecimalExactly(0, e);
    EXPECT_EQ(d, 0.0) << "0e" << e;
    EXPECT_FALSE(std::signbit(d)) << "0e" << e;
  }
}

// The reference itself must be able to tell neighbouring doubles apart.
TEST(ParseDecimalRounding, ReferenceRejectsANeighbour) {
  EXPECT_TRUE(IsNearestDouble(9007199254740993u, 0, 0x1p53));
  EXPECT_FALSE(IsNearestDouble(9007199254740993u, 0, 0x1.0000000000001p+53));
  EXPECT_FALSE(IsNearestDouble(9007199254740995u, 0, 0x1.0000000000001p+53));
  EXPECT_TRUE(IsNearestDouble(43997, -5, 0x1.c2877ee4e26d5p-2));
  EXPECT_FALSE(IsNearestDouble(43997, -5, 0x1.c2877ee4e26d4p-2));
  EXPECT_FALSE(IsNearestDouble(1, 0, 0x1.fffffffffffffp-1));
  EXPECT_TRUE(IsNearestDouble(1, 0, 1.0));
  const Significand s = ReferenceSignificand("-00" + std::string(20, '9') + ".9");
  EXPECT_TRUE(s.negative);
  EXPECT_EQ(s.m, 10'000'000'000'000'000'000u);
  EXPECT_EQ(s.exponent, 1);
}

}  // namespace
}  // namespace zsolve
