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

namespace zsolve {
namespace {

// ---- Unsigned big integers, little-endian 32-bit limbs, no high zero limbs ----

using BigInteger = std::vector<std::uint32_t>;

BigInteger FromUnsigned(std::uint64_t x) {
  BigInteger n;
  for (; x != 0; x >>= 32) n.push_back(static_cast<std::uint32_t>(x));
  return n;
}

void MultiplySmall(BigInteger& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

void MultiplyByPowerOfFive(BigInteger& n, int count) {
  for (; count >= 13; count -= 13) MultiplySmall(n, 1220703125u);  // 5^13
  for (; count > 0; --count) MultiplySmall(n, 5);
}

void ShiftLeft(BigInteger& n, int bits) {
  if (n.empty()) return;
  n.insert(n.begin(), static_cast<std::size_t>(bits / 32), 0u);
  const int rest = bits % 32;
  if (rest == 0) return;
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint32_t next = limb >> (32 - rest);
    limb = (limb << rest) | carry;
    carry = next;
  }
  if (carry != 0) n.push_back(carry);
}

int Compare(const BigInteger& a, const BigInteger& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Divides in place, returning the remainder.
std::uint32_t DivideSmall(BigInteger& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = n.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | n[i];
    n[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  return static_cast<std::uint32_t>(remainder);
}

std::string ToDecimal(BigInteger n) {
  std::string digits;
  while (!n.empty()) {
    std::uint32_t chunk = DivideSmall(n, 1000000000u);
    for (int i = 0; i < 9; ++i, chunk /= 10) digits.push_back(static_cast<char>('0' + chunk % 10));
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  return digits.empty() ? "0" : digits;
}

// Sign of m x 10^e - c x 2^j, with both sides scaled to integers.
int CompareDecimalWithBinary(std::uint64_t m, int e, std::uint64_t c, int j) {
  const int common = std::min(e, j);
  BigInteger left = FromUnsigned(m);
  MultiplyByPowerOfFive(left, std::max(e, 0));
  ShiftLeft(left, e - common);
  BigInteger right = FromUnsigned(c);
  MultiplyByPowerOfFive(right, std::max(-e, 0));
  ShiftLeft(right, j - common);
  return Compare(left, right);
}

// ---- The reference ----

struct Significand {
  bool negative = false;
  std::uint64_t m = 0;  // at most 10^19
  int exponent = 0;
};

// The value of the digit string is D x 10^-(fraction digits); M is its first 19 significant
// digits, rounded half to even by the rest. `text` is a number.
Significand ReferenceSignificand(std::string text) {
  Significand s;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    s.negative = text[0] == '-';
    text.erase(0, 1);
  }
  const std::size_t point = text.find('.');
  const std::size_t fractionDigits = point == std::string::npos ? 0 : text.size() - point - 1;
  if (point != std::string::npos) text.erase(point, 1);
  const std::size_t firstSignificant = text.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return s;
  const std::string digits = text.substr(firstSignificant);
  const std::string kept = digits.substr(0, 19);
  const std::string rest = digits.size() > 19 ? digits.substr(19) : "";
  s.m = std::stoull(kept);
  s.exponent = static_cast<int>(rest.size()) - static_cast<int>(fractionDigits);
  if (!rest.empty()) {
    const bool laterNonZero = rest.find_first_not_of('0', 1) != std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && (laterNonZero || s.m % 2 == 1))) ++s.m;
  }
  return s;
}

// d is the double nearest to m x 10^e, ties to even: it lies between the midpoints to its
// neighbours, and on one of them only when its last bit is 0.
::testing::AssertionResult IsNearestDouble(std::uint64_t m, int e, double d) {
  if (m == 0) {
    return d == 0.0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not 0";
  }
  if (!std::isnormal(d)) return ::testing::AssertionFailure() << "not a normal double";
  int k = 0;
  const auto f = static_cast<std::uint64_t>(std::ldexp(std::frexp(d, &k), 53));
  k -= 53;
  const bool even = f % 2 == 0;
  const int above = CompareDecimalWithBinary(m, e, 2 * f + 1, k - 1);
  // Below a power of two the spacing halves.
  const int below = f == (std::uint64_t{1} << 52)
                        ? CompareDecimalWithBinary(m, e, 4 * f - 1, k - 2)
                        : CompareDecimalWithBinary(m, e, 2 * f - 1, k - 1);
  if (above > 0 || (above == 0 && !even)) {
    return ::testing::AssertionFailure() << "the next double up is nearer";
  }
  if (below < 0 || (below == 0 && !even)) {
    return ::testing::AssertionFailure() << "the next double down is nearer";
  }
  return ::testing::AssertionSuccess();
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
  if (Below(random, 3) == 0) digits[0] = '1' + static_cast<char>(Below(random, 9));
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
