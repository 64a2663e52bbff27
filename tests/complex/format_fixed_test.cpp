// FormatFixed and TrimFixed on the cases that show each rounding and the layout.
#include "complex/format_fixed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zsolve {
namespace {

struct FixedCase {
  double x;
  const char* text;
};

void ExpectFixed(const FixedCase& c) {
  EXPECT_EQ(FormatFixed(c.x, FixedDecimals), c.text) << std::hexfloat << c.x;
}

TEST(FormatFixed, WorkedExamples) {
  const FixedCase cases[] = {
      {0.5, "0.5000000"},
      {-2, "-2.0000000"},
      {1.0 / 3.0, "0.3333333"},
      {2.0 / 3.0, "0.6666667"},
      {0.05, "0.0500000"},
      {1e-7, "0.0000001"},
      {1.5e-7, "0.0000002"},  // stored just below 1.5e-7: only the 17-digit S rounds it up
      {2.00000005, "2.0000001"},
      {0.12345675, "0.1234568"},
      {0.99999999, "1.0000000"},
      {0.999999949999, "0.9999999"},
      {123456.75, "123456.7500000"},
      {1e20, "100000000000000000000.0000000"},
      {123456789012345678.9, "123456789012345680.0000000"},
      {0x1p70, "1180591620717411300000.0000000"},
      {0.0, "0.0000000"},
  };
  for (const FixedCase& c : cases) ExpectFixed(c);
}

// A dropped 4 followed by 9s counts as a 9 only when S, after its own rounding, ends in 9s and a
// second-last digit of 8 or 9; the length of S decides which digits are read.
TEST(FormatFixed, DroppedFourFollowedByNines) {
  const FixedCase cases[] = {
      {1.00000005, "1.0000001"},          // S = 10000000499999999
      {1.000000049999998, "1.0000000"},   // S = 10000000499999979: second-last digit 7
      {1.00000004999996, "1.0000001"},    // S shortened by a carry to 100000004999996
      {1.0000000499999597, "1.0000000"},  // S = 10000000499999597: a 5 among the 9s
      {-1.00000005, "-1.0000001"},        // the sign plays no part
      {5e-8, "0.0000001"},                // S = 49999999999999998: the 4 is its first digit
      {9.99999995, "10.0000000"},         // S = 99999999499999994: the carry adds a digit
  };
  for (const FixedCase& c : cases) ExpectFixed(c);
}

// S is rounded from the exact binary value to 17 digits, ties to even; the zeros at the end of
// a rounded-down S are digits of it, while a carry shortens S.
TEST(FormatFixed, SeventeenDigitRounding) {
  const FixedCase cases[] = {
      // 2251799813685247.75: the 17th digit 7 is odd, the tie goes up to ...478.
      {(0x1p53 - 1) / 4, "2251799813685247.8000000"},
      // 2251799813685247.25: the 17th digit 2 is even, the tie stays at ...472.
      {(0x1p53 - 3) / 4, "2251799813685247.2000000"},
      // 1.00000004999998903...: rounded down to S = 10000000499999890, whose final zero is a
      // digit: after the 4 come 99999, 8, 9, 0. Read without that zero, the 4 would count.
      {0x1.000000d6bf91cp+0, "1.0000000"},
      // 0.12345674999999950...: S = 12345674999999950, second-last digit 5 (9 without the zero).
      {0x1.f9adc8fb86f24p-4, "0.1234567"},
      // 0.12345674999999969...: rounded up, the carry shortens S to 1234567499999997, whose
      // second-last digit is 9, so the 4 counts as a 9 (with a zero kept it would be 7).
      {0x1.f9adc8fb86f32p-4, "0.1234568"},
  };
  for (const FixedCase& c : cases) ExpectFixed(c);
}

TEST(FormatFixed, SignedZerosAndTinyValues) {
  EXPECT_EQ(FormatFixed(-0.0, FixedDecimals), "-0.0000000");
  EXPECT_EQ(FormatFixed(0.0, FixedDecimals), "0.0000000");
  EXPECT_EQ(FormatFixed(-1e-9, FixedDecimals), "-0.0000000");
  EXPECT_EQ(FormatFixed(4e-8, FixedDecimals), "0.0000000");  // S = 40000000000000001
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::denorm_min(), FixedDecimals), "0.0000000");
}

// The fixed text is at most MaxFixedLength characters: 247 integer digits, 246 with a sign.
TEST(FormatFixed, ExponentFormBeyondTheLengthLimit) {
  const std::string positive = FormatFixed(3e246, FixedDecimals);
  ASSERT_EQ(positive.size(), 255u);
  EXPECT_EQ(positive.substr(0, 18), "300000000000000000");
  EXPECT_EQ(positive.substr(246), "0.0000000");
  EXPECT_EQ(FormatFixed(3e247, FixedDecimals), "3e+247");

  const std::string negative = FormatFixed(-3e245, FixedDecimals);
  ASSERT_EQ(negative.size(), 255u);
  EXPECT_EQ(negative.substr(0, 3), "-30");
  EXPECT_EQ(FormatFixed(-3e246, FixedDecimals), "-3e+246");

  const FixedCase cases[] = {
      {1e300, "1.0000000000000001e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
      {0x1p1000, "1.0715086071862673e+301"},
      {0x1.8p1000, "1.607262910779401e+301"},  // trailing zeros of S are not written
  };
  for (const FixedCase& c : cases) ExpectFixed(c);
}

TEST(FormatFixed, OtherDecimalCounts) {
  EXPECT_EQ(FormatFixed(0.125, 2), "0.13");  // a dropped 5 always rounds up
  EXPECT_EQ(FormatFixed(-2.5, 0), "-3.");
  EXPECT_EQ(FormatFixed(1.00049999999999, 3), "1.001");  // the 4 rule at another place
  EXPECT_EQ(FormatFixed(0.5, 10), "0.5000000000");
}

TEST(FormatFixed, NonFiniteValuesAreNamed) {
  EXPECT_EQ(FormatFixed(HUGE_VAL, FixedDecimals), "inf");
  EXPECT_EQ(FormatFixed(-HUGE_VAL, FixedDecimals), "-inf");
  EXPECT_EQ(FormatFixed(std::nan(""), FixedDecimals), "nan");
}

TEST(TrimFixed, RemovesZerosThenOnePoint) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"0.5000000", "0.5"},
      {"-2.0000000", "-2"},
      {"0.0000000", "0"},
      {"100000000000000000000.0000000", "100000000000000000000"},
      {"123456.7500000", "123456.75"},
      {"0.0000001", "0.0000001"},
      {"", ""},
      {"..", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimFixed(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zsolve
