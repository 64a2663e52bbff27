// ParseDecimal on fixed vectors: what counts as a number, the 19-digit significand and its
// rounding, the decimal exponent, and the sign of zero.
#include "complex/parse_decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace zsolve {
namespace {

struct DecimalCase {
  std::string text;
  double expected;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

std::string Repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c);
}

// Bit-for-bit: a result one unit in the last place off, or of the wrong zero, fails.
void ExpectSameDouble(double actual, double expected) {
  EXPECT_EQ(std::signbit(actual), std::signbit(expected));
  EXPECT_EQ(actual, expected) << std::hexfloat << actual << " != " << expected;
}

class ParseDecimalValue : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalValue, IsTheNearestDoubleToTheRoundedSignificand) {
  ExpectSameDouble(ParseDecimal(GetParam().text), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, ParseDecimalValue, ::testing::Values(
    DecimalCase{"5", 5.0},
    DecimalCase{"5.", 5.0},
    DecimalCase{".5", 0.5},
    DecimalCase{"+.5", 0.5},
    DecimalCase{"-1.5", -1.5},
    DecimalCase{"+2.25", 2.25},
    DecimalCase{"007", 7.0},
    DecimalCase{"0.1", 0x1.999999999999ap-4},
    DecimalCase{"3.14159", 0x1.921f9f01b866ep+1},
    DecimalCase{"0.000123", 0x1.01f31f46ed246p-13},
    // A scaling carried to 64 bits would give ...26d4p-2 here.
    DecimalCase{".43997", 0x1.c2877ee4e26d5p-2}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(SignificantDigits, ParseDecimalValue, ::testing::Values(
    // Leading zeros, before and right after the point, are not significant.
    DecimalCase{Repeat('0', 30) + "123.5", 123.5},
    DecimalCase{"0." + Repeat('0', 24) + "1234567890123456789", 0x1.31aa094e075f3p-83},
    // Twenty digits 1..9, 0..9, 0: the left-out 0 rounds nothing, E = 1.
    DecimalCase{"12345678901234567890", 0x1.56a95319d63e1p+63},
    // Left-out digits before the point raise E; the 0 in twentieth place rounds nothing.
    DecimalCase{"123456789012345678901234", 0x1.a249b1f10a06dp+76},
    DecimalCase{"12345678901234567890123.456", 0x1.4ea15b273b38ap+73},
    // Left-out digits after the point are dropped.
    DecimalCase{"1.23456789012345678901234", 0x1.3c0ca428c59fbp+0},
    // Twenty nines: M rounds up to 10^19.
    DecimalCase{Repeat('9', 20), 0x1.5af1d78b58c40p+66},
    DecimalCase{Repeat('9', 254), 0x1.b4781ead1989ep+843},
    DecimalCase{"-" + Repeat('9', 253), -1e253},
    DecimalCase{"." + Repeat('0', 252) + "1", 0x1.77603725064a8p-841},
    // 53 ones after rounding carry into the next power of two.
    DecimalCase{"9223372036854775807", 0x1p63},
    DecimalCase{"0.9999999999999999999", 1.0},
    DecimalCase{"9999999999999999999" + Repeat('0', 30), 0x1.b5e7e08ca3a8fp+162}));
// clang-format on

// 2^53 + 1 = 9007199254740993 lies halfway between 2^53 and 2^53 + 2. Only the first 19
// significant digits count, so the digits after them decide only through the rounding of M;
// a reading of the whole text would often land on the other double.
// clang-format off
INSTANTIATE_TEST_SUITE_P(HalfwayAfterNineteenDigits, ParseDecimalValue, ::testing::Values(
    // M = 9007199254740993000, E = -3: exactly the tie, which goes to the even 2^53.
    DecimalCase{"9007199254740993.0001", 0x1p53},
    DecimalCase{"9007199254740993.00049", 0x1p53},
    // A twentieth digit 5 with nothing after it and M even leaves M on the tie.
    DecimalCase{"9007199254740993.0005", 0x1p53},
    DecimalCase{"9007199254740993.000500", 0x1p53},
    // ... anything after that 5 lifts M above it.
    DecimalCase{"9007199254740993.0005000001", 0x1.0000000000001p+53},
    DecimalCase{"9007199254740993.0006", 0x1.0000000000001p+53},
    // M odd: the 5 lifts it onto the tie 2^53 + 3, whose even neighbour is 2^53 + 4.
    DecimalCase{"9007199254740994.9995", 0x1.0000000000002p+53},
    DecimalCase{"9007199254740994.9994", 0x1.0000000000001p+53},
    // The ties themselves.
    DecimalCase{"-9007199254740993", -0x1p53},
    DecimalCase{"9007199254740995", 0x1.0000000000002p+53}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(SignOfZero, ParseDecimalValue, ::testing::Values(
    DecimalCase{"0", 0.0},
    DecimalCase{"+0", 0.0},
    DecimalCase{".", 0.0},
    DecimalCase{"+.", 0.0},
    DecimalCase{"000.000", 0.0},
    DecimalCase{"-0", -0.0},
    DecimalCase{"-0.0", -0.0},
    DecimalCase{"-.", -0.0},
    DecimalCase{"-000", -0.0},
    DecimalCase{"-." + Repeat('0', 252), -0.0}));
// clang-format on

// Whatever was read before the offending character, and even after a "-", the value is +0.
// clang-format off
INSTANTIATE_TEST_SUITE_P(NotANumber, ParseDecimalValue, ::testing::Values(
    DecimalCase{"", 0.0},
    DecimalCase{"+", 0.0},
    DecimalCase{"-", 0.0},
    DecimalCase{"5+", 0.0},
    DecimalCase{"1+2", 0.0},
    DecimalCase{"+-3", 0.0},
    DecimalCase{"-+3", 0.0},
    DecimalCase{"--3", 0.0},
    DecimalCase{"3-", 0.0},
    DecimalCase{"-3-", 0.0},
    DecimalCase{"-5+", 0.0},
    DecimalCase{"1.2.3", 0.0},
    DecimalCase{"..", 0.0},
    DecimalCase{"-..", 0.0},
    DecimalCase{"1e5", 0.0},
    DecimalCase{"-0x1p3", 0.0},
    DecimalCase{" 5", 0.0},
    DecimalCase{"5 ", 0.0},
    DecimalCase{Repeat('9', 240) + "+", 0.0},
    DecimalCase{"-" + Repeat('1', 30) + "." + Repeat('1', 30) + "-", 0.0}));
// clang-format on

// ParseComplex hands over pieces of a longer text: what follows a piece must not be read,
// even by the eight-at-a-time scans. Each prefix must read as its own copy does.
TEST(ParseDecimalBounds, ReadsOnlyTheCharactersOfItsView) {
  const std::string texts[] = {"-12345678901234567890123456789.12345678901234567891+",
                               "0.000000000000000000000000000000000000000001234567-",
                               "99999999999999999999999999999999999999.9999999999999i"};
  for (const std::string& text : texts) {
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const std::string_view piece = std::string_view(text).substr(0, length);
      const std::string copy(piece);
      ExpectSameDouble(ParseDecimal(piece), ParseDecimal(copy));
    }
  }
  ExpectSameDouble(ParseDecimal(std::string_view("12345678.9", 8)), 12345678.0);
  ExpectSameDouble(ParseDecimal(std::string_view("1234567812345678.5", 16)), 1234567812345678.0);
}

// Longer than any entry: the result saturates the way the double range does.
TEST(ParseDecimalRange, TextsLongerThanAnyEntryStillGiveTheNearestDouble) {
  EXPECT_EQ(ParseDecimal(Repeat('9', 400)), HUGE_VAL);
  ExpectSameDouble(ParseDecimal("-1" + Repeat('0', 308)), -1e308);
  ExpectSameDouble(ParseDecimal("." + Repeat('0', 400) + "1"), 0.0);
  ExpectSameDouble(ParseDecimal("-." + Repeat('0', 400) + "1"), -0.0);
  ExpectSameDouble(ParseDecimal("." + Repeat('0', 320) + "5"), 5e-321);
}

}  // namespace
}  // namespace zsolve
