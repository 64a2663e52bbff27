// ParseComplex on fixed vectors: the "i" and "-i" rewrite, the leading sign, the split at a
// "+" before a "-", and the signs of zero that come out of each.
#include "complex/parse_complex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zsolve {
namespace {

struct ComplexCase {
  std::string text;
  double re;
  double im;
};

void PrintTo(const ComplexCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ParseComplexValue : public ::testing::TestWithParam<ComplexCase> {};

TEST_P(ParseComplexValue, GivesBothComponentsWithTheirSigns) {
  const ComplexCase& c = GetParam();
  const Complex z = ParseComplex(c.text);
  EXPECT_EQ(z.re, c.re) << std::hexfloat << z.re;
  EXPECT_EQ(std::signbit(z.re), std::signbit(c.re)) << "sign of re";
  EXPECT_EQ(z.im, c.im) << std::hexfloat << z.im;
  EXPECT_EQ(std::signbit(z.im), std::signbit(c.im)) << "sign of im";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, ParseComplexValue, ::testing::Values(
    ComplexCase{"3", 3, 0},
    ComplexCase{"-1.5", -1.5, 0},
    ComplexCase{"", 0, 0},
    ComplexCase{"i", 0, 1},
    ComplexCase{"-i", 0, -1},
    ComplexCase{"2.5i", 0, 2.5},
    ComplexCase{"-3i", 0, -3},
    ComplexCase{"+4i", 0, 4},
    ComplexCase{"1+2i", 1, 2},
    ComplexCase{"2-3i", 2, -3},
    ComplexCase{"-2-3i", -2, -3},
    ComplexCase{"-3+4i", -3, 4},
    ComplexCase{"+3+4i", 3, 4},
    ComplexCase{"+3-4i", 3, -4},
    ComplexCase{"3+.5i", 3, 0.5},
    ComplexCase{".5", 0.5, 0},
    ComplexCase{"5.", 5, 0},
    ComplexCase{"-0.25+1", 0, 0},
    ComplexCase{"0.1-0.1i", 0x1.999999999999ap-4, -0x1.999999999999ap-4}));
// clang-format on

// A piece that is not a number counts as +0, before the sign factor.
// clang-format off
INSTANTIATE_TEST_SUITE_P(PiecesThatAreNotNumbers, ParseComplexValue, ::testing::Values(
    ComplexCase{".", 0, 0},
    ComplexCase{".i", 0, 0},
    ComplexCase{"5.i", 0, 5},
    ComplexCase{"3+.i", 3, 0},
    ComplexCase{"5+", 0, 0},
    ComplexCase{"1+2", 0, 0},
    ComplexCase{"+", 0, 0},
    ComplexCase{"-", 0, 0},
    // Split at the "+": 3- is not a number.
    ComplexCase{"3-+4i", 0, 4},
    ComplexCase{"+i", 0, 0},
    ComplexCase{"1+i", 1, 0},
    ComplexCase{"1-i", 1, 0},
    ComplexCase{"-1+2-3i", -1, 0}));
// clang-format on

// The sign factor multiplies: with -1 a zero becomes -0, and an empty real piece is a zero too.
// clang-format off
INSTANTIATE_TEST_SUITE_P(SignedZeros, ParseComplexValue, ::testing::Values(
    ComplexCase{"-0", -0.0, 0},
    ComplexCase{"-.", -0.0, 0},
    ComplexCase{"-0i", 0, -0.0},
    ComplexCase{"-.i", 0, -0.0},
    ComplexCase{"0i", 0, 0},
    ComplexCase{"-0-0i", -0.0, -0.0},
    ComplexCase{"-0+0i", -0.0, 0},
    ComplexCase{"--3i", -0.0, -3},
    ComplexCase{"-+3i", -0.0, 3},
    ComplexCase{"+-3i", 0, -3},
    ComplexCase{"++3i", 0, 3},
    ComplexCase{"-5+-i", -5, 0}));
// clang-format on

// Only an exact lower-case "i" is rewritten or makes an imaginary part.
// clang-format off
INSTANTIATE_TEST_SUITE_P(FinalI, ParseComplexValue, ::testing::Values(
    ComplexCase{"I", 0, 0},
    ComplexCase{"2I", 0, 0},
    ComplexCase{"-I", 0, 0},
    ComplexCase{"ii", 0, 0},
    ComplexCase{"+-i", 0, 0},
    ComplexCase{"1.5+2.5i", 1.5, 2.5},
    ComplexCase{"9007199254740993.0001-9007199254740995i", 0x1p53, -0x1.0000000000002p+53}));
// clang-format on

TEST(ParseComplexText, LeavesTheCallersTextAlone) {
  const std::string text = "-2-3i";
  const Complex z = ParseComplex(text);
  EXPECT_EQ(text, "-2-3i");
  EXPECT_EQ(z.re, -2.0);
  EXPECT_EQ(z.im, -3.0);
}

}  // namespace
}  // namespace zsolve
