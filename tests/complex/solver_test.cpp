// SolveEquation: the worked equations, the exact-zero rule with underflow, and the redo with
// unbounded exponents when a double overflows.
#include "complex/solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "arith_expect.hpp"
#include "complex/complex.hpp"
#include "complex/wide.hpp"

namespace zsolve {
namespace {

WideComplex W(double re, double im) {
  return {WideFromDouble(re), WideFromDouble(im)};
}

// Stands for a z from an earlier equation, which only a unique solution may replace.
const WideComplex Untouched = {{0.625, 77}, {-0.875, -9}};

struct Equation {
  const char* what;
  Complex m1, a1, b1, m2, a2, b2;
  Verdict verdict;
  WideComplex z;  // for a unique solution, {} for the others
};

void ExpectSolves(const Equation& e) {
  WideComplex z = Untouched;
  const Verdict verdict = SolveEquation(e.m1, e.a1, e.b1, e.m2, e.a2, e.b2, z);
  EXPECT_EQ(verdict, e.verdict) << e.what;
  EXPECT_TRUE(SameWide(z, verdict == UniqueSolution ? e.z : Untouched)) << e.what;
}

TEST(SolveEquation, VerdictTexts) {
  EXPECT_EQ(std::string(UniqueSolution), "a unique solution");
  EXPECT_EQ(std::string(NoSolution), "no solution");
  EXPECT_EQ(std::string(InfinityOfSolutions), "an infinity of solutions");
}

TEST(SolveEquation, WorkedEquations) {
  // clang-format off
  const Equation cases[] = {
      {"1(1z - 1) = 0", {1, 0}, {1, 0}, {-1, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, W(1, 0)},
      {"2(z + 3) = 1(2z + 6)", {2, 0}, {1, 0}, {3, 0}, {1, 0}, {2, 0}, {6, 0}, InfinityOfSolutions, {}},
      {"2(z + 3) = 1(2z + 5)", {2, 0}, {1, 0}, {3, 0}, {1, 0}, {2, 0}, {5, 0}, NoSolution, {}},
      // D = -1 + i: |D.re| = |D.im| takes the second branch, r = -1, den = 2.
      {"i(z + 1) = 1(z + 0)", {0, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, UniqueSolution, W(-0.5, 0.5)},
      {"1(z + 0) = 0", {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, W(0, 0)},
      // a2 and b2 are left from an earlier equation; times m2 = 0 they change nothing.
      {"m2 = 0 ignores a2 and b2", {1, 0}, {1, 0}, {-1, 0}, {0, 0}, {7, -3}, {-2, 5}, UniqueSolution, W(1, 0)},
      {"purely imaginary D", {0, 2}, {1, 0}, {0, -4}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, W(0, 4)},
  };
  // clang-format on
  for (const auto& c : cases) ExpectSolves(c);
}

TEST(SolveEquation, UnderflowToZeroFollowsTheExactZeroRule) {
  // clang-format off
  const Equation cases[] = {
      {"D = 1e-400 is zero, N is not", {1e-200, 0}, {1e-200, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, NoSolution, {}},
      {"D and N both underflow", {1e-200, 0}, {1e-200, 0}, {1e-200, 0}, {0, 0}, {0, 0}, {0, 0}, InfinityOfSolutions, {}},
      // 2^-1075 is halfway to the smallest subnormal and rounds to the even zero.
      {"D = 2^-1075 is zero", {0x1p-538, 0}, {0x1p-537, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, NoSolution, {}},
      {"D just over 2^-1075 is 2^-1074", {0x1.0000000000001p-538, 0}, {0x1p-537, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{-0x1.0000000000001p-1, 537}, {0.0, 0}}},
      {"subnormal D", {0x1p-537, 0}, {0x1p-537, 0}, {-0x1p-537, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, W(1, 0)},
      {"cross terms cancel exactly", {1, 1}, {1, -1}, {0, 0}, {2, 0}, {1, 0}, {3, 0}, NoSolution, {}},
  };
  // clang-format on
  for (const auto& c : cases) ExpectSolves(c);
}

// Each product, sum and quotient rounded to double on its own: intermediates kept wider, as in
// the x87 registers of 32-bit x86, change all three results.
TEST(SolveEquation, EveryStepIsRoundedToDouble) {
  const double tenth = 0x1.999999999999ap-4;        // 0.1
  const double threeTenths = 0x1.3333333333333p-2;  // 0.3
  const Equation cases[] = {
      // 0.1*10 is 1 + 2^-54 and rounds to 1: D is zero.
      {"0.1(10z + 1) = 1(z + 1)",
       {tenth, 0},
       {10, 0},
       {1, 0},
       {1, 0},
       {1, 0},
       {1, 0},
       NoSolution,
       {}},
      // 0.1*3 is 0.3 + 2^-55, a tie that rounds up to 0.3 + 2^-54: D is 2^-54, not 2^-55.
      {"0.1(3z + 1) = 0.3(z + 0)",
       {tenth, 0},
       {3, 0},
       {1, 0},
       {threeTenths, 0},
       {1, 0},
       {0, 0},
       UniqueSolution,
       W(-0x1.999999999999ap+50, 0)},
      // z = -8777451349.9999981+5i as printed; wider products give -8777451350+5i.
      {"(58+58i)(0.1z + 877745135-0.5i) = 0",
       {58, 58},
       {tenth, 0},
       {877745135, -0.5},
       {0, 0},
       {0, 0},
       {0, 0},
       UniqueSolution,
       W(-0x1.0596a3aafffffp+33, 0x1.3ffffffffffffp+2)},
  };
  for (const auto& c : cases) ExpectSolves(c);
}

TEST(SolveEquation, OverflowIsRedoneWithUnboundedExponents) {
  // clang-format off
  const Equation cases[] = {
      // In doubles D = inf - inf = NaN, which is not zero.
      {"m1a1 = m2a2 = 1e400, b1 = b2", {1e200, 0}, {1e200, 0}, {1, 0}, {1e200, 0}, {1e200, 0}, {1, 0}, InfinityOfSolutions, {}},
      {"m1a1 = m2a2 = 1e400, b1 != b2", {1e200, 0}, {1e200, 0}, {1, 0}, {1e200, 0}, {1e200, 0}, {2, 0}, NoSolution, {}},
      // In doubles z = -inf / inf = NaN.
      {"N = -D = -1e400", {1e200, 0}, {1e200, 0}, {1e200, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{-0.5, 1}, {0.0, 0}}},
      {"N = -D = -1e400, a2 and b2 left over", {1e200, 0}, {1e200, 0}, {1e200, 0}, {0, 0}, {3, 1}, {-8, 2}, UniqueSolution, {{-0.5, 1}, {0.0, 0}}},
      {"D = 0, N = 1e400 - 1e400", {1e200, 0}, {1e-200, 0}, {1e200, 0}, {1e200, 0}, {1e-200, 0}, {1e200, 0}, InfinityOfSolutions, {}},
      {"D = 0, N = 2e400 - 1e400", {1e200, 0}, {1e-200, 0}, {1e200, 0}, {1e200, 0}, {1e-200, 0}, {2e200, 0}, NoSolution, {}},
      {"z = 2^1100", {1, 0}, {0x1p-300, 0}, {-0x1p800, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{0.5, 1101}, {0.0, 0}}},
      {"z = 2^1100 / 3 rounded", {1, 0}, {0x1.8p-299, 0}, {-0x1p800, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{0x1.5555555555555p-1, 1099}, {0.0, 0}}},
      // D = (2^1023, 2^1023) is finite, den = 2^1024 is not: plain doubles would give z = -0.
      {"den overflows", {0x1p511, 0x1p511}, {0x1p512, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{-0.5, -511}, {0.0, 0}}},
      // D.re = 2^-1100 underflows to zero in the redo too, so r = 0 and z.im = 2^340 / 2^-600.
      {"underflow kept in the redo", {0x1p-500, 1}, {0x1p-600, 0}, {0x1p840, 0}, {0, 0}, {0, 0}, {0, 0}, UniqueSolution, {{-0.5, 1441}, {0.5, 941}}},
  };
  // clang-format on
  for (const auto& c : cases) ExpectSolves(c);
}

// Typed as 1, -1e-47, 1.0000000000000001e253, 1, 0 and -2e-47i: no overflow on the way.
TEST(SolveEquation, ReachesZNear1e300) {
  // clang-format off
  ExpectSolves({"1e300 + 2i", {1, 0}, {-1e-47, 0}, {1.0000000000000001e253, 0}, {1, 0}, {0, 0}, {0, -2e-47}, UniqueSolution, W(1e300, 2)});
  // clang-format on
}

// z = 1e253 / 1e-100 lies beyond the double range; the reference divides 1e253 * 2^-1000
// instead, where the quotient is a normal double, and moves the exponent back.
TEST(SolveEquation, ZBeyondTheDoubleRange) {
  const double b = 1e253;
  const double a = 1e-100;
  WideComplex z = Untouched;
  ASSERT_EQ(SolveEquation({1, 0}, {a, 0}, {-b, 0}, {0, 0}, {0, 0}, {0, 0}, z), UniqueSolution);
  Wide expected = WideFromDouble(std::ldexp(b, -1000) / a);
  expected.exponent += 1000;
  EXPECT_TRUE(SameWide(z, {expected, {0.0, 0}}));
  EXPECT_FALSE(WideFitsDouble(z.re));
}

class SolveRandom : public ::testing::Test {
 protected:
  std::mt19937_64 bits{977};

  // Zero one time in four, otherwise a random 53-bit value with an exponent in [low, high].
  double Component(int low, int high) {
    if (bits() % 4 == 0) return 0.0;
    const double mantissa = std::ldexp(static_cast<double>(bits() >> 11 | 1ull << 52), -53);
    const double x = std::ldexp(mantissa, std::uniform_int_distribution<int>(low, high)(bits));
    return bits() % 2 == 0 ? -x : x;
  }
  Complex Coefficient(int low, int high) { return {Component(low, high), Component(low, high)}; }

  struct Six {
    Complex m1, a1, b1, m2, a2, b2;
  };
  // One time in four m2a2 repeats m1a1 exactly, so that D is zero.
  Six Coefficients(int low, int high) {
    Six s = {Coefficient(low, high), Coefficient(low, high), Coefficient(low, high),
             Coefficient(low, high), Coefficient(low, high), Coefficient(low, high)};
    if (bits() % 4 == 0) {
      s.m2 = s.m1;
      s.a2 = s.a1;
      if (bits() % 2 == 0) s.b2 = s.b1;
    }
    return s;
  }
};

// Where no value overflows the redo must give the very bits of the double computation; where
// one does, SolveEquation is the redo. Either way the two agree.
TEST_F(SolveRandom, RedoGivesTheBitsOfTheDoubleComputation) {
  for (int i = 0; i < 100000; ++i) {
    const Six s = Coefficients(-560, 520);  // products underflow and overflow
    WideComplex plain = Untouched;
    WideComplex wide = Untouched;
    const Verdict v = SolveEquation(s.m1, s.a1, s.b1, s.m2, s.a2, s.b2, plain);
    const Verdict w = SolveEquationWide(s.m1, s.a1, s.b1, s.m2, s.a2, s.b2, wide);
    ASSERT_EQ(v, w) << i;
    ASSERT_TRUE(SameWide(plain, wide)) << i;
  }
}

// Without overflow SolveEquation is exactly the double formula of the three steps.
TEST_F(SolveRandom, WithoutOverflowTheDoubleStepsDecide) {
  int unique = 0;
  int degenerate = 0;
  for (int i = 0; i < 100000; ++i) {
    const Six s = Coefficients(-560, 480);
    const Complex d = ComplexSubtract(ComplexMultiply(s.m1, s.a1), ComplexMultiply(s.m2, s.a2));
    const Complex n = ComplexSubtract(ComplexMultiply(s.m2, s.b2), ComplexMultiply(s.m1, s.b1));
    WideComplex z = Untouched;
    const Verdict v = SolveEquation(s.m1, s.a1, s.b1, s.m2, s.a2, s.b2, z);
    if (IsZero(d)) {
      ASSERT_EQ(v, IsZero(n) ? InfinityOfSolutions : NoSolution) << i;
      ASSERT_TRUE(SameWide(z, Untouched));
      ++degenerate;
      continue;
    }
    const Complex q = ComplexDivide(n, d);
    if (!std::isfinite(q.re) || !std::isfinite(q.im)) continue;  // the quotient overflowed
    ASSERT_EQ(v, UniqueSolution) << i;
    ASSERT_TRUE(SameWide(z, W(q.re, q.im))) << i;
    ++unique;
  }
  EXPECT_GT(unique, 10000);
  EXPECT_GT(degenerate, 10000);
}

// Over the whole range of typed coefficients, 1e-253 to 1e254, every equation gets a verdict
// and a unique solution a finite, well-formed z.
TEST_F(SolveRandom, EveryTypedRangeEquationIsSolved) {
  for (int i = 0; i < 100000; ++i) {
    const Six s = Coefficients(-840, 843);
    WideComplex z = Untouched;
    const Verdict v = SolveEquation(s.m1, s.a1, s.b1, s.m2, s.a2, s.b2, z);
    ASSERT_TRUE(v == UniqueSolution || v == NoSolution || v == InfinityOfSolutions);
    if (v != UniqueSolution) continue;
    for (const Wide part : {z.re, z.im}) {
      const double m = std::fabs(part.mantissa);
      ASSERT_TRUE(m == 0.0 ? part.exponent == 0 : (m >= 0.5 && m < 1.0)) << Show(part) << " " << i;
    }
  }
}

}  // namespace
}  // namespace zsolve
