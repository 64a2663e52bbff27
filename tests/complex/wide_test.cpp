// Wide arithmetic: bit-identical to doubles wherever a double result is finite, and rounded like
// a double with a larger exponent range beyond it.
#include "complex/wide.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "arith_expect.hpp"

namespace zsolve {
namespace {

// Multiplying a nonzero value by 2^k only moves its exponent.
Wide Scaled(Wide x, std::int64_t k) {
  return {x.mantissa, x.exponent + k};
}

struct Operation {
  const char* name;
  Wide (*wide)(Wide, Wide);
  double (*native)(double, double);
};

// NOLINTBEGIN(bugprone-easily-swappable-parameters): x op y, in the order the operators read
const Operation Operations[] = {
    {"add", WideAdd, [](double x, double y) { return x + y; }},
    {"subtract", WideSubtract, [](double x, double y) { return x - y; }},
    {"multiply", WideMultiply, [](double x, double y) { return x * y; }},
    {"divide", WideDivide, [](double x, double y) { return x / y; }},
};
// NOLINTEND(bugprone-easily-swappable-parameters)

// Checks one operation on two doubles against the hardware, when the hardware result is finite.
void ExpectMatchesDouble(const Operation& op, double x, double y) {
  if (op.wide == WideDivide && y == 0.0) return;
  const double native = op.native(x, y);
  if (!std::isfinite(native)) return;
  const Wide wide = op.wide(WideFromDouble(x), WideFromDouble(y));
  ASSERT_TRUE(SameWide(wide, WideFromDouble(native)))
      << op.name << " " << std::hexfloat << x << " " << y;
  ASSERT_TRUE(WideFitsDouble(wide));
  ASSERT_EQ(std::bit_cast<std::uint64_t>(WideToDouble(wide)), std::bit_cast<std::uint64_t>(native));
}

TEST(WideFromDouble, KeepsTheValueInMantissaAndExponent) {
  const struct {
    double x;
    Wide expected;
  } cases[] = {
      {1.0, {0.5, 1}},
      {-3.0, {-0.75, 2}},
      {0.0, {0.0, 0}},
      {-0.0, {-0.0, 0}},
      {DBL_MAX, {0x1.fffffffffffffp-1, 1024}},
      {DBL_MIN, {0.5, -1021}},
      {DBL_TRUE_MIN, {0.5, -1073}},
      {0x1.8p-1070, {0.75, -1069}},
  };
  for (const auto& c : cases) {
    const Wide w = WideFromDouble(c.x);
    EXPECT_TRUE(SameWide(w, c.expected)) << std::hexfloat << c.x;
    EXPECT_TRUE(WideFitsDouble(w));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(WideToDouble(w)), std::bit_cast<std::uint64_t>(c.x));
  }
}

TEST(WideFitsDouble, OnlyValuesADoubleHolds) {
  const struct {
    Wide x;
    bool fits;
  } cases[] = {
      {{0x1.fffffffffffffp-1, 1024}, true},  // DBL_MAX
      {{0.5, 1025}, false},                  // 2^1024
      {{-0.5, 1025}, false},
      {{0.5, -1073}, true},                    // 2^-1074, the smallest subnormal
      {{0.5, -1074}, false},                   // half of it
      {{0.75, -1072}, true},                   // three times 2^-1074
      {{0.75, -1073}, false},                  // one and a half times 2^-1074
      {{0x1.fffffffffffffp-1, -1022}, false},  // 53 bits just under 2^-1022
      {{0x1.ffffffffffffep-1, -1022}, true},   // 52 bits: the largest subnormal
      {{-0.0, 0}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(WideFitsDouble(c.x), c.fits) << Show(c.x);
}

// Operands that reach every region: zeros, subnormals, the edges of the range.
TEST(WideArithmetic, MatchesDoublesOnEdgeValues) {
  const double edges[] = {0.0,
                          -0.0,
                          DBL_TRUE_MIN,
                          -DBL_TRUE_MIN,
                          3 * DBL_TRUE_MIN,
                          DBL_MIN,
                          -DBL_MIN,
                          DBL_MIN / 3,
                          0x1p-537,
                          0x1.8p-538,
                          1.0,
                          -1.0,
                          1.0 / 3,
                          0x1p52 + 1,
                          0x1p-53,
                          0x1.0000000000001p-1,
                          DBL_MAX,
                          -DBL_MAX,
                          0x1p1023,
                          0x1p511};
  for (const auto& op : Operations) {
    for (double x : edges) {
      for (double y : edges) ExpectMatchesDouble(op, x, y);
    }
  }
}

class WideRandom : public ::testing::Test {
 protected:
  std::mt19937_64 bits{20240611};

  double AnyFinite() {
    for (;;) {
      const double x = std::bit_cast<double>(bits());
      if (std::isfinite(x)) return x;
    }
  }
  // A random 53-bit mantissa, random sign, exponent in [low, high].
  double WithExponent(int low, int high) {
    const double mantissa = std::ldexp(static_cast<double>(bits() >> 11 | 1ull << 52), -53);
    const int exponent = std::uniform_int_distribution<int>(low, high)(bits);
    const double x = std::ldexp(mantissa, exponent);
    return (bits() & 1) != 0 ? -x : x;
  }
  // A neighbour of x a few places away, or its negation: sums of the two cancel.
  double Near(double x) {
    const int steps = std::uniform_int_distribution<int>(-3, 3)(bits);
    double y = x;
    for (int i = 0; i < std::abs(steps); ++i) y = std::nextafter(y, steps < 0 ? 0.0 : 2 * y);
    return (bits() & 1) != 0 ? -y : y;
  }
};

TEST_F(WideRandom, MatchesDoublesWhereverTheyAreFinite) {
  for (int i = 0; i < 200000; ++i) {
    double x = 0;
    double y = 0;
    switch (i % 5) {
      case 0:  // the whole range: overflow and underflow both common
        x = AnyFinite();
        y = AnyFinite();
        break;
      case 1:  // products and quotients near the subnormal range
        x = WithExponent(-600, -450);
        y = WithExponent(-620, -450);
        break;
      case 2:  // subnormal operands and results
        x = WithExponent(-1074, -1000);
        y = WithExponent(-1074, -1000);
        break;
      case 3:  // near cancellation, alignment gaps around the rounding limit
        x = WithExponent(-200, 200);
        y = (i % 2 == 0) ? Near(x)
                         : std::ldexp(Near(x), -std::uniform_int_distribution<int>(50, 70)(bits));
        break;
      default:  // ordinary values, tiny by huge
        x = WithExponent(-1074, 1023);
        y = WithExponent(-30, 30);
        break;
    }
    for (const auto& op : Operations) ExpectMatchesDouble(op, x, y);
    if (HasFatalFailure()) return;
  }
}

// Beyond the range the reference is the same operation on operands scaled back into it:
// scaling by a power of two is exact as long as nothing leaves the normal range.
TEST_F(WideRandom, BeyondTheRangeRoundsAsScaledDoublesDo) {
  auto normal = [](double v) { return v == 0.0 || std::fabs(v) >= DBL_MIN; };
  for (int i = 0; i < 100000; ++i) {
    const double a = WithExponent(-300, 300);
    const double b = (i % 3 == 0) ? Near(a) : WithExponent(-300, 300);
    const std::int64_t k = std::uniform_int_distribution<std::int64_t>(1400, 5000)(bits);
    const std::int64_t j = std::uniform_int_distribution<std::int64_t>(-700, 5000)(bits);
    const Wide ak = Scaled(WideFromDouble(a), k);  // beyond the range
    const Wide bk = Scaled(WideFromDouble(b), k);
    const Wide bj = Scaled(WideFromDouble(b), j);

    const double sum = a + b;
    if (normal(sum)) {
      const Wide expected = sum == 0.0 ? WideFromDouble(sum) : Scaled(WideFromDouble(sum), k);
      ASSERT_TRUE(SameWide(WideAdd(ak, bk), expected)) << std::hexfloat << a << " " << b;
    }
    const double difference = a - b;
    if (normal(difference)) {
      const Wide expected =
          difference == 0.0 ? WideFromDouble(difference) : Scaled(WideFromDouble(difference), k);
      ASSERT_TRUE(SameWide(WideSubtract(ak, bk), expected)) << std::hexfloat << a << " " << b;
    }
    ASSERT_TRUE(SameWide(WideMultiply(ak, bj), Scaled(WideFromDouble(a * b), k + j)))
        << std::hexfloat << a << " " << b;
    // A quotient far under the range is a signed zero; the few near its edge are worked by hand.
    const Wide quotient = Scaled(WideFromDouble(a / b), k - j);
    if (quotient.exponent >= DBL_MIN_EXP) {
      ASSERT_TRUE(SameWide(WideDivide(ak, bj), quotient)) << std::hexfloat << a << " " << b;
    } else if (quotient.exponent < -1100) {
      ASSERT_TRUE(SameWide(WideDivide(ak, bj), {std::copysign(0.0, a / b), 0}))
          << std::hexfloat << a << " " << b;
    }
    ASSERT_FALSE(WideFitsDouble(ak));
  }
}

// Hand-worked roundings far beyond the double range, where the exact value is plain.
TEST(WideArithmetic, RoundsToEvenBeyondTheRange) {
  const Wide two2000 = {0.5, 2001};
  // clang-format off
  const struct {
    const char* what;
    Wide actual;
    Wide expected;
  } cases[] = {
      // Above 2^2000 the spacing is 2^1948, below it 2^1947.
      {"half a place up: tie to even", WideAdd(two2000, {0.5, 1948}), two2000},
      {"just over half a place up", WideAdd(two2000, {0x1.0000000000001p-1, 1948}), {0x1.0000000000001p-1, 2001}},
      {"tie from an odd neighbour goes up", WideAdd({0x1.0000000000001p-1, 2001}, {0.5, 1948}), {0x1.0000000000002p-1, 2001}},
      {"half a place down: tie to even", WideSubtract(two2000, {0.5, 1947}), two2000},
      {"just over half a place down", WideSubtract(two2000, {0x1.0000000000001p-1, 1947}), {0x1.fffffffffffffp-1, 2000}},
      {"one place down is exact", WideSubtract(two2000, {0.5, 1948}), {0x1.fffffffffffffp-1, 2000}},
      {"far smaller addend vanishes", WideSubtract(two2000, {0.75, 1900}), two2000},
      {"x - x is +0", WideSubtract({-0.75, 3000}, {-0.75, 3000}), {0.0, 0}},
      {"x + -x is +0", WideAdd({-0.75, 3000}, {0.75, 3000}), {0.0, 0}},
      {"cancellation is exact", WideSubtract({0x1.0000000000001p-1, 1500}, {0.5, 1500}), {0.5, 1448}},
      {"square rounds to 53 bits", WideMultiply({0x1.0000000000001p-1, 1001}, {0x1.0000000000001p-1, 1001}), {0x1.0000000000002p-1, 2001}},
      {"DBL_MAX doubled", WideMultiply(WideFromDouble(DBL_MAX), WideFromDouble(2.0)), {0x1.fffffffffffffp-1, 1025}},
      {"DBL_MAX plus DBL_MAX", WideAdd(WideFromDouble(DBL_MAX), WideFromDouble(DBL_MAX)), {0x1.fffffffffffffp-1, 1025}},
      {"huge by tiny back in range", WideMultiply({0.75, 1500}, WideFromDouble(0x1p-1070)), {0.75, 430}},
      {"huge times zero keeps the sign", WideMultiply({-0.75, 1500}, WideFromDouble(0.0)), {-0.0, 0}},
      {"huge over huge", WideDivide({0.75, 4000}, {-0.75, 4000}), {-0.5, 1}},
      {"third beyond the range", WideDivide({0.5, 1101}, WideFromDouble(3.0)), {0x1.5555555555555p-1, 1099}},
      // 3 * 2^-1075 lies halfway between 2^-1074 and 2^-1073: even is 2^-1073.
      {"quotient into subnormals, tie", WideDivide({0.75, 1002}, {0.5, 2076}), {0.5, -1072}},
      {"quotient into subnormals", WideDivide({0.625, 1002}, {0.5, 2077}), {0.5, -1073}},
      {"quotient of exactly half of 2^-1074: tie to zero", WideDivide({0.5, 1000}, {0.5, 2075}), {0.0, 0}},
      {"quotient just over half of 2^-1074", WideDivide({0x1.0000000000001p-1, 1000}, {0.5, 2075}), {0.5, -1073}},
      {"quotient under half of 2^-1074", WideDivide({-0.5, 1000}, {0.5, 2076}), {-0.0, 0}},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_TRUE(SameWide(c.actual, c.expected)) << c.what;
}

TEST(WideAbsLess, ComparesMagnitudes) {
  // clang-format off
  const struct {
    Wide x;
    Wide y;
    bool less;
  } cases[] = {
      {{0.0, 0}, {0.5, -1073}, true},
      {{-0.0, 0}, {0.0, 0}, false},
      {{0.5, -1073}, {0.0, 0}, false},
      {{-0.75, 5}, {0.5, 6}, true},
      {{0.5, 6}, {-0.75, 5}, false},
      {{-0.75, 5}, {0.875, 5}, true},
      {{0.875, 5}, {-0.875, 5}, false},
      {{0.5, 3000}, {0.5, -3000}, false},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(WideAbsLess(c.x, c.y), c.less) << Show(c.x) << " " << Show(c.y);
}

TEST(WideSign, NegateAndAbsKeepZeroSigns) {
  EXPECT_TRUE(WideIsNegative(WideNegate(WideFromDouble(0.0))));
  EXPECT_FALSE(WideIsNegative(WideAbs(WideFromDouble(-0.0))));
  EXPECT_TRUE(WideIsZero(WideFromDouble(-0.0)));
  EXPECT_FALSE(WideIsZero(WideFromDouble(DBL_TRUE_MIN)));
  EXPECT_TRUE(SameWide(WideAbs({-0.75, 3000}), {0.75, 3000}));
  EXPECT_TRUE(SameWide(WideNegate({-0.75, 3000}), {0.75, 3000}));
}

}  // namespace
}  // namespace zsolve
