// FormatComplex: which parts are shown, their signs, the bare "i", huge parts and huge Wide parts.
#include "complex/format_complex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "complex/format_fixed.hpp"

namespace zsolve {
namespace {

struct ComplexCase {
  double re;
  double im;
  const char* text;
};

void ExpectComplex(const ComplexCase& c) {
  EXPECT_EQ(FormatComplex(Complex{c.re, c.im}), c.text) << std::hexfloat << c.re << ", " << c.im;
}

TEST(FormatComplex, WorkedExamples) {
  const ComplexCase cases[] = {
      {3, 4, "3+4i"},
      {0, -1, "-i"},
      {0, 1, "i"},
      {2.5, 1, "2.5+i"},
      {1, -1, "1-i"},
      {-3, -1, "-3-i"},
      {0, -0.5, "-0.5i"},
      {-0.5, 0.5, "-0.5+0.5i"},
      {12.5, -0.25, "12.5-0.25i"},
      {2.0 / 3.0, -1.0 / 3.0, "0.6666667-0.3333333i"},
      {1.0 / 3.0, 0, "0.3333333"},
      {-2, 0, "-2"},
      {123456.75, 0, "123456.75"},
      {1e20, 0, "100000000000000000000"},
      {0, 0, "0"},
      {1e-8, 0, "0"},
      {5e-8, 5e-8, "0"},
      {5e-8, 2, "2i"},
      {-1e-9, 3, "3i"},
      {1e-7, 0, "0.0000001"},
      {0, 1e-7, "0.0000001i"},
      {-1e-7, -1e-7, "-0.0000001-0.0000001i"},
      {1.5e-7, -1.5e-7, "0.0000002-0.0000002i"},
      {0.99999999, 0, "1"},
      {0, 0.99999999, "1i"},
      {1, 1.00000001, "1+1i"},
  };
  for (const ComplexCase& c : cases) ExpectComplex(c);
}

// The threshold looks at the value, never at its text: just below it a part is left out even
// where its seven decimals would round to 0.0000001.
TEST(FormatComplex, ThresholdIsOnTheValue) {
  const double below = std::nextafter(ZeroThreshold, 0.0);
  ASSERT_EQ(FormatFixed(below, FixedDecimals), "0.0000001");
  const ComplexCase cases[] = {
      {ZeroThreshold, 0, "0.0000001"},
      {below, 0, "0"},
      {-below, -below, "0"},
      {below, 2, "2i"},
      {below, -2, "-2i"},  // a left-out real part leaves no sign of its own
      {-below, -2, "-2i"},
      {2, -below, "2"},
      {0, -ZeroThreshold, "-0.0000001i"},
      {-ZeroThreshold, below, "-0.0000001"},
      {5e-8, -5e-8, "0"},  // both fixed texts are 0.0000001
  };
  for (const ComplexCase& c : cases) ExpectComplex(c);
}

TEST(FormatComplex, UnitImaginaryPartIsExactlyOne) {
  const ComplexCase cases[] = {
      {3, 1, "3+i"},
      {3, -1, "3-i"},
      {-0.0, -1, "-i"},
      {0, std::nextafter(1.0, 2.0), "1i"},
      {0, std::nextafter(1.0, 0.0), "1i"},
      {2, -0.99999999, "2-1i"},
  };
  for (const ComplexCase& c : cases) ExpectComplex(c);
}

TEST(FormatComplex, SignedZerosShowNoSign) {
  // clang-format off
  const ComplexCase cases[] = {
      {-0.0, -0.0, "0"},
      {-0.0, 0.0, "0"},
      {-0.0, 3, "3i"},
      {2, -0.0, "2"},
      {-2, -0.0, "-2"},
  };
  // clang-format on
  for (const ComplexCase& c : cases) ExpectComplex(c);
}

// Components too long for the fixed form switch to the exponent form one by one.
TEST(FormatComplex, LongComponentsUseTheExponentForm) {
  EXPECT_EQ(FormatComplex(Complex{1e300, 2}), "1.0000000000000001e+300+2i");
  EXPECT_EQ(FormatComplex(Complex{-1e300, -1}), "-1.0000000000000001e+300-i");
  EXPECT_EQ(FormatComplex(Complex{0.5, -3e247}), "0.5-3e+247i");
  // The imaginary digits come from the magnitude, so a negative part keeps all 247 digits.
  const std::string im = FormatComplex(Complex{0, -3e246});
  EXPECT_EQ(im.size(), 249u);
  EXPECT_EQ(im.substr(0, 3), "-30");
  EXPECT_EQ(im.back(), 'i');
  EXPECT_EQ(FormatComplex(Complex{-3e246, 0}), "-3e+246");
  EXPECT_EQ(FormatComplex(Complex{-3e245, 0}).size(), 247u);
}

// A huge part's digits and its run of zeros stay together wherever the part stands: first, after
// a short or hidden real part, before a short, unit or hidden imaginary part, next to the exponent
// form, and two runs at once up to the longest fixed texts (247 digits each).
TEST(FormatComplex, HugePartsKeepTheirZerosInEveryPosition) {
  const std::string e20 = "1" + std::string(20, '0');
  const std::string e100 = "1" + std::string(100, '0');
  const std::string e245 = "1" + std::string(245, '0');
  const std::string e246 = "10000000000000001" + std::string(230, '0');  // 1e246 as stored
  const struct {
    double re;
    double im;
    std::string text;
  } cases[] = {
      {1e100, 0, e100},
      {-1e100, 0, "-" + e100},
      {-1e245, 0, "-" + e245},
      {0, 1e100, e100 + "i"},
      {0, -1e100, "-" + e100 + "i"},
      {1e-8, -1e20, "-" + e20 + "i"},
      {1e100, 1, e100 + "+i"},
      {1e100, -2.5, e100 + "-2.5i"},
      {1e20, 1e-8, e20},
      {-2.5, 1e100, "-2.5+" + e100 + "i"},
      {1e100, -1e20, e100 + "-" + e20 + "i"},
      {-1e20, 1e100, "-" + e20 + "+" + e100 + "i"},
      {1e246, -1e246, e246 + "-" + e246 + "i"},
      {-1e246, 1e246, "-1.0000000000000001e+246+" + e246 + "i"},
      {-0x1p70, 1e300, "-1180591620717411300000+1.0000000000000001e+300i"},
      {1e300, -1e20, "1.0000000000000001e+300-" + e20 + "i"},
  };
  char buffer[MaxComplexLength];
  for (const auto& c : cases) {
    const Complex z{c.re, c.im};
    EXPECT_EQ(FormatComplex(z), c.text) << c.re << ", " << c.im;
    EXPECT_EQ(FormatComplex(WideFromComplex(z)), c.text) << c.re << ", " << c.im;
    // WriteComplex writes the runs in place, FormatComplex around them: the same text.
    const char* end = WriteComplex(buffer, z);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), c.text);
  }
}

Wide W(double mantissa, std::int64_t exponent) {
  return Wide{mantissa, exponent};
}

TEST(FormatComplex, WideWithinDoubleRangeIsTheDouble) {
  EXPECT_EQ(FormatComplex(WideComplex{W(0.75, 2), W(-0.5, 1)}), "3-i");
  EXPECT_EQ(FormatComplex(WideComplex{W(0.5, 1), W(0.5, -1)}), "1+0.25i");
  EXPECT_EQ(FormatComplex(WideComplex{W(-0.0, 0), W(0.0, 0)}), "0");
  EXPECT_EQ(FormatComplex(WideComplex{W(0.5, -22), W(0.5, -23)}), "0.0000001");  // 2^-24 < 1e-7
  EXPECT_EQ(FormatComplex(WideComplex{W(0.5, 1024), W(0, 0)}),
            "8.9884656743115795e+307");  // 2^1023, the largest power of two a double holds
}

TEST(FormatComplex, HugeWideValues) {
  const struct {
    Wide re;
    Wide im;
    const char* text;
  } cases[] = {
      // 2^1100 = 1358298529049385849277...
      {W(0.5, 1101), W(0, 0), "1.3582985290493858e+331"},
      // -2^1024 = -17976931348623159077..., just past the largest double.
      {W(-0.5, 1025), W(0, 0), "-1.7976931348623159e+308"},
      // The Wide nearest to 10^1000 is 1.0000000000000000580...e+1000.
      {W(0x1.e71b63f3ba7b6p-1, 3322), W(0, 0), "1.0000000000000001e+1000"},
      // The Wide nearest to 1.5 x 10^400 lies a little below it.
      {W(0x1.47b15fad316ffp-1, 1330), W(0, 0), "1.4999999999999999e+400"},
      {W(0.5, 1101), W(0.5, 2), "1.3582985290493858e+331+2i"},
      {W(0.5, 1101), W(-0.5, 1), "1.3582985290493858e+331-i"},
      {W(0.5, 1101), W(0.5, -100), "1.3582985290493858e+331"},
      {W(0.5, -5000), W(-0.5, 1101), "-1.3582985290493858e+331i"},
      {W(-0.5, 1101), W(0.5, 1025), "-1.3582985290493858e+331+1.7976931348623159e+308i"},
      {W(0.5, 3), W(-0.5, 1101), "4-1.3582985290493858e+331i"},
      {W(0.5, -5000), W(-0.5, -3000), "0"},
  };
  for (const auto& c : cases) {
    const std::string text = FormatComplex(WideComplex{c.re, c.im});
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
  }
}

// A mantissa outside [0.5, 1) is brought back to it before the value is judged.
TEST(FormatComplex, UnnormalisedWideIsTheSameValue) {
  EXPECT_EQ(FormatComplex(WideComplex{W(3.0, 0), W(-4.0, 1)}), "3-8i");
  EXPECT_EQ(FormatComplex(WideComplex{W(1.0, 1100), W(0, 0)}), "1.3582985290493858e+331");
  EXPECT_EQ(FormatComplex(WideComplex{W(0, 5000), W(0.25, 1)}), "0.5i");
}

TEST(FormatComplex, BeyondTheShownRangeLikeAnOverflowedDouble) {
  EXPECT_EQ(FormatComplex(WideComplex{W(0.5, MaxShownExponent + 1), W(-0.5, 1)}), "inf-i");
  EXPECT_EQ(FormatComplex(WideComplex{W(0, 0), W(-0.5, MaxShownExponent + 1)}), "-infi");
  EXPECT_EQ(FormatComplex(WideComplex{W(0.5, MaxShownExponent), W(0, 0)}).substr(0, 2), "5.");
}

}  // namespace
}  // namespace zsolve
