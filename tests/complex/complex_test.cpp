// Complex arithmetic in doubles: every step rounded on its own, Smith's division branch by branch.
#include "complex/complex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith_expect.hpp"

namespace zsolve {
namespace {

TEST(ComplexMultiply, RoundsEachProductThenTheSum) {
  const double a = 0x1.0000000000001p+0;  // a*a = 1 + 2^-51 + 2^-104 rounds to 1 + 2^-51
  const struct {
    Complex x, y, expected;
  } cases[] = {
      {{1, 2}, {3, 4}, {-5, 10}},
      {{a, 1}, {a, 1}, {0x1p-51, 0x1.0000000000001p+1}},
      {{0, 0}, {-1, 0}, {-0.0, 0.0}},         // 0*-1 - 0*0 = -0 - 0
      {{-0.0, 0}, {-0.0, -0.0}, {0.0, 0.0}},  // 0 - (-0) and -0 + 0
      {{1e200, 1}, {1e200, 0}, {std::numeric_limits<double>::infinity(), 1e200}},
      {{0x1p-600, 0}, {0x1p-600, 0}, {0.0, 0.0}},  // underflows to zero
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameComplex(ComplexMultiply(c.x, c.y), c.expected)) << Show(c.x) << Show(c.y);
  }
}

// A fused multiply-add would keep the rounding error of one product: a*a - a*a would then be
// 2^-104 or -2^-104 instead of zero. The operands are read through volatile so that no compiler
// can work the result out while building this test.
TEST(ComplexMultiply, NeverFusesAProductWithTheSum) {
  volatile double a = 0x1.0000000000001p+0;
  const Complex x = {a, a};
  const Complex square = ComplexMultiply(x, x);
  EXPECT_TRUE(SameBits(square.re, 0.0)) << std::hexfloat << square.re;
  const Complex y = {a, -a};
  const Complex product = ComplexMultiply(x, y);  // re = a*a + a*a, im = a*a - a*a
  EXPECT_TRUE(SameBits(product.im, 0.0)) << std::hexfloat << product.im;
}

TEST(ComplexSubtract, SubtractsComponents) {
  const struct {
    Complex x, y, expected;
  } cases[] = {
      {{5, -3}, {2, 4}, {3, -7}},
      {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}},
      {{-0.0, 0.0}, {0.0, -0.0}, {-0.0, 0.0}},
      {{0x1p-1074, 1}, {0x1p-1073, 1}, {-0x1p-1074, 0.0}},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameComplex(ComplexSubtract(c.x, c.y), c.expected));
}

TEST(IsZero, BothComponentsCompareEqualToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(IsZero({0.0, 0.0}));
  EXPECT_TRUE(IsZero({-0.0, -0.0}));
  EXPECT_FALSE(IsZero({0x1p-1074, 0.0}));
  EXPECT_FALSE(IsZero({0.0, -0x1p-1074}));
  EXPECT_FALSE(IsZero({nan, 0.0}));
  EXPECT_FALSE(IsZero({0.0, nan}));
}

// Expected quotients worked step by step; where the two branches round differently the case
// names the one that has to be taken.
TEST(ComplexDivide, FollowsSmithsStepsInTheRightBranch) {
  const struct {
    const char* what;
    Complex n, d, expected;
  } cases[] = {
      {"|e| > |c|: second branch", {1, 2}, {3, 4}, {0x1.c28f5c28f5c29p-2, 0x1.47ae147ae147bp-4}},
      {"|e| > |c|: second branch", {1, 0}, {1, 3}, {0x1.9999999999999p-4, -0x1.3333333333333p-2}},
      {"|e| > |c|: second branch", {1, 1}, {3, 7}, {0x1.611a7b9611a7cp-3, -0x1.1a7b9611a7b96p-4}},
      {"|e| < |c|: first branch", {2, 7}, {3, 1}, {0x1.4ccccccccccccp+0, 0x1.e666666666666p+0}},
      {"|e| < |c|: first branch", {5, -3}, {7, -2}, {0x1.8c13521cfb2b7p-1, -0x1.a90e7d95bc60bp-3}},
      {"|e| < |c|: first branch", {1, 2}, {4, 3}, {0x1.999999999999ap-2, 0x1.999999999999ap-3}},
      // Only the sign of a zero tells the branches apart here: the second gives (+0 - 0) / -2.
      {"|e| = |c|: second branch", {0, 0}, {1, -1}, {-0.0, 0.0}},
      {"|e| = |c|: second branch", {0, 1}, {-1, 1}, {0.5, -0.5}},
      {"purely real", {1, 1}, {2, 0}, {0.5, 0.5}},
      {"purely real", {1, 0}, {-4, 0}, {-0.25, -0.0}},
      {"purely imaginary", {1, 0}, {0, 2}, {0.0, -0.5}},
      {"purely imaginary", {0, 3}, {-0.0, -4}, {-0.75, -0.0}},
      // r = 1e-600 underflows to zero; the other branch would make r infinite.
      {"extreme ratio", {1, 1}, {1e-300, 1e300}, {0x1.56e1fc2f8f359p-997, -0x1.56e1fc2f8f359p-997}},
      {"extreme ratio", {1, 1}, {1e300, 1e-300}, {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997}},
      // The scaling keeps |d|^2 = 2e400 out of the computation.
      {"no overflow", {1e200, 0}, {1e200, 1e200}, {0.5, -0.5}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameComplex(ComplexDivide(c.n, c.d), c.expected))
        << c.what << " " << Show(c.n) << " / " << Show(c.d);
  }
}

}  // namespace
}  // namespace zsolve
