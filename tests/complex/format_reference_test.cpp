// The formatter against a slow reference that follows each rounding step literally on the exact
// decimal expansion, over many values; the reference itself is checked on known expansions.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "complex/format_complex.hpp"
#include "complex/format_digits.hpp"
#include "complex/format_fixed.hpp"
#include "complex/format_wide.hpp"

namespace zsolve {
namespace {

// A digit string d1 d2 ... with value 0.d1 d2 ... x 10^e.
struct Decimal {
  std::string digits;
  int e = 0;
};

// All digits of a positive double. Below 2^52 its last bit is 2^(b-52) with b = ilogb, which
// needs 52 - b decimals, below 17 integer digits; above, it is an integer of at most 309 digits.
Decimal ExactDecimal(double magnitude) {
  const int b = std::ilogb(magnitude);
  const int precision = std::min(b >= 52 ? 320 : 70 - b, 800);
  std::string text(1000, '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  const std::size_t mark = text.find('e');
  Decimal d;
  d.digits = text.substr(0, 1) + text.substr(2, mark - 2);
  d.e = static_cast<int>(std::strtol(text.c_str() + mark + 1, nullptr, 10)) + 1;
  while (d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// All digits of mantissa * 2^exponent for 53 <= exponent, by decimal schoolbook arithmetic.
Decimal ExactDecimal(Wide w) {
  std::vector<std::uint64_t> digit;  // least significant first
  for (auto m = static_cast<std::uint64_t>(std::ldexp(std::fabs(w.mantissa), 53)); m != 0;
       m /= 10) {
    digit.push_back(m % 10);
  }
  for (std::int64_t shift = w.exponent - 53; shift > 0;) {
    const int step = shift < 20 ? static_cast<int>(shift) : 20;
    shift -= step;
    std::uint64_t carry = 0;
    for (std::uint64_t& d : digit) {
      const std::uint64_t t = (d << step) + carry;
      d = t % 10;
      carry = t / 10;
    }
    for (; carry != 0; carry /= 10) digit.push_back(carry % 10);
  }
  Decimal d;
  for (auto it = digit.rbegin(); it != digit.rend(); ++it) d.digits += char('0' + *it);
  d.e = static_cast<int>(d.digits.size());
  while (d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `length` digits and adds one to the last, carrying digit by digit.
void RoundUp(Decimal& d, std::size_t length) {
  d.digits.resize(length);
  for (;;) {
    if (d.digits.empty()) {
      d.digits = "1";
      ++d.e;
      return;
    }
    if (d.digits.back() != '9') {
      ++d.digits.back();
      return;
    }
    d.digits.pop_back();  // the digit became ten
  }
}

// S: the integer part with its trailing zeros, then 17 digits, ties to even.
Decimal ReferenceS(Decimal d) {
  if (d.e > static_cast<int>(d.digits.size())) d.digits.resize(static_cast<std::size_t>(d.e), '0');
  if (d.digits.size() <= 17) return d;
  const char next = d.digits[17];
  const bool laterNonZero = d.digits.find_first_not_of('0', 18) != std::string::npos;
  const bool odd = (d.digits[16] - '0') % 2 == 1;
  if (next > '5' || (next == '5' && (laterNonZero || odd))) {
    RoundUp(d, 17);
  } else {
    d.digits.resize(17);
  }
  return d;
}

std::string ReferenceExponentForm(bool negative, Decimal s) {
  while (!s.digits.empty() && s.digits.back() == '0') s.digits.pop_back();
  std::string text = negative ? "-" : "";
  text += s.digits.substr(0, 1);
  if (s.digits.size() > 1) {
    text += '.';
    text += s.digits.substr(1);
  }
  const int exponent = s.e - 1;
  text += exponent < 0 ? "e-" : "e+";
  return text + std::to_string(std::abs(exponent));
}

std::string ReferenceFixed(double x, int decimals) {
  const bool negative = std::signbit(x);
  Decimal s;
  if (x != 0) s = ReferenceS(ExactDecimal(std::fabs(x)));
  const int n0 = static_cast<int>(s.digits.size());
  if (negative + std::max(s.e, 1) + 1 + decimals > MaxFixedLength) {
    return ReferenceExponentForm(negative, s);
  }
  const int k = s.e + decimals;
  if (k < 0) {
    s.digits.clear();
  } else if (k < n0) {
    char q = s.digits[static_cast<std::size_t>(k)];
    if (q == '4' && k <= n0 - 4) {
      bool nines = true;
      for (int i = k + 1; i <= n0 - 3; ++i)
        nines = nines && s.digits[static_cast<std::size_t>(i)] == '9';
      const char secondLast = s.digits[static_cast<std::size_t>(n0 - 2)];
      if (nines && (secondLast == '8' || secondLast == '9')) q = '9';
    }
    if (q < '5') {
      s.digits.resize(static_cast<std::size_t>(k));
    } else {
      RoundUp(s, static_cast<std::size_t>(k));
    }
  }
  const int n = static_cast<int>(s.digits.size());
  std::string text = negative ? "-" : "";
  std::string rest = s.digits;
  if (n == 0 || s.e <= 0) {
    text += "0";
  } else {
    const int used = std::min(s.e, n);
    text += s.digits.substr(0, static_cast<std::size_t>(used)) +
            std::string(static_cast<std::size_t>(std::max(s.e - n, 0)), '0');
    rest = s.digits.substr(static_cast<std::size_t>(used));
  }
  std::string fraction =
      std::string(static_cast<std::size_t>(s.e < 0 ? std::min(-s.e, decimals) : 0), '0') + rest;
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  text += '.';
  return text + fraction;
}

std::string ReferenceTrim(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string ReferenceComplex(double re, double im) {
  const bool reShown = std::fabs(re) >= ZeroThreshold;
  const bool imShown = std::fabs(im) >= ZeroThreshold;
  if (!reShown && !imShown) return "0";
  auto part = [](double v) {
    const std::string fixed = ReferenceFixed(v, FixedDecimals);
    return fixed.find('e') == std::string::npos ? ReferenceTrim(fixed) : fixed;
  };
  std::string text = reShown ? part(re) : "";
  if (imShown) {
    if (im < 0) {
      text += "-";
    } else if (reShown) {
      text += "+";
    }
    if (std::fabs(im) != 1.0) text += part(std::fabs(im));
    text += "i";
  }
  return text;
}

TEST(FormatReference, ExactExpansionsAreExact) {
  Decimal tenth = ExactDecimal(0.1);
  EXPECT_EQ(tenth.digits, "1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(tenth.e, 0);
  Decimal tiny = ExactDecimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny.digits.size(), 751u);
  EXPECT_EQ(tiny.digits.substr(tiny.digits.size() - 6), "265625");
  EXPECT_EQ(tiny.e, -323);
  Decimal big = ExactDecimal(Wide{0.5, 71});  // 2^70
  EXPECT_EQ(big.digits, "1180591620717411303424");
  EXPECT_EQ(big.e, 22);
  EXPECT_EQ(ExactDecimal(0x1p70).digits, big.digits);
  // 2^1100, the first digits and the number of them.
  Decimal huge = ExactDecimal(Wide{0.5, 1101});
  EXPECT_EQ(huge.digits.substr(0, 30), "135829852904938584927735142835");
  EXPECT_EQ(huge.e, 332);
  EXPECT_EQ(huge.digits.back(), '6');  // 2^1100 ends in 6
}

TEST(FormatReference, ReferenceReproducesTheWorkedSignificands) {
  EXPECT_EQ(ReferenceS(ExactDecimal(1.00000004999996)).digits, "100000004999996");
  EXPECT_EQ(ReferenceS(ExactDecimal(0.12345675)).digits, "12345675000000000");
  EXPECT_EQ(ReferenceS(ExactDecimal(1e20)).digits, "10000000000000000");
  EXPECT_EQ(ReferenceS(ExactDecimal(123456.75)).digits, "12345675");
  EXPECT_EQ(ReferenceFixed(1.00000005, 7), "1.0000001");
}

// Doubles of every size: random bit patterns, then short decimals that land near each of the
// formatter's decisions (a dropped 4 before 9s, halves, carries, the threshold).
std::vector<double> Corpus() {
  std::mt19937_64 random(20240517);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random() & ~(std::uint64_t{1} << 63);
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  for (int i = 0; i < 60000; ++i) {
    // Around 10^-9 .. 10^12, where every step of the rounding is visible.
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 70) - 30);
    values.push_back(scale * (1.0 + static_cast<double>(random() >> 11) * 0x1p-53));
  }
  const char* tails[] = {"4999999999", "49999999",    "499999999999",
                         "5",          "50000000001", "9999999999",
                         "4999999989", "4999999998",  "49999999999999"};
  for (int i = 0; i < 60000; ++i) {
    std::string text = std::to_string(random() % 1000) + ".";
    const int before = static_cast<int>(random() % 9);
    for (int j = 0; j < before; ++j) text += char('0' + random() % 10);
    text += tails[random() % std::size(tails)];
    for (int j = static_cast<int>(random() % 4); j > 0; --j) text += char('0' + random() % 10);
    text += 'e';
    text += std::to_string(static_cast<int>(random() % 24) - 21);
    // strtod: libc++ has no from_chars for doubles.
    const double x = std::strtod(text.c_str(), nullptr);
    values.push_back(x);
    values.push_back(std::nextafter(x, 0.0));
    values.push_back(std::nextafter(x, 1e300));
  }
  // 1e240 and its nine products by 10, each rounded, up to about 1e249.
  double p = 1e240;
  for (int power = 240; power < 250; ++power) {
    for (double f : {1.0, 2.5, 9.999999999999999}) {
      values.push_back(p * f);
      values.push_back(std::nextafter(p * f, 0.0));
    }
    p *= 10;
  }
  return values;
}

TEST(FormatReference, FormatFixedMatchesTheReference) {
  int mismatches = 0;
  int count = 0;
  for (double x : Corpus()) {
    // Seven decimals throughout; other counts on a share, where other digits of S are dropped.
    const int decimalCounts[] = {FixedDecimals, static_cast<int>(count++ % 24)};
    for (int decimals : decimalCounts) {
      for (double v : {x, -x}) {
        const std::string expected = ReferenceFixed(v, decimals);
        const std::string text = FormatFixed(v, decimals);
        if (text != expected && ++mismatches <= 10) {
          ADD_FAILURE() << std::hexfloat << v << " with " << decimals << " decimals: " << text
                        << " instead of " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// S itself, on both ways of computing it, and whether the zeros at the end of the 17 rounded
// digits belong to it (which only a fraction can make matter).
TEST(FormatReference, SignificantDigitsMatchTheReference) {
  int mismatches = 0;
  for (double x : Corpus()) {
    if (x == 0) continue;
    const Decimal expected = ReferenceS(ExactDecimal(x));
    const Digits s = DigitsOfDouble(x);
    std::string digits = expected.digits;
    const bool zerosAreDigits = digits.size() == 17 && digits.back() == '0';
    while (digits.back() == '0') digits.pop_back();
    bool same = std::string(s.digit, static_cast<std::size_t>(s.length)) == digits &&
                s.exponent == expected.e;
    if (x != std::floor(x)) same = same && KeepsTrailingZeros(x, s) == zerosAreDigits;
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << x << ": S is " << expected.digits << " E " << expected.e;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// FormatComplex against the reference; the first ten mismatches are reported one by one.
void CompareWithReference(double re, double im, int& mismatches) {
  const std::string expected = ReferenceComplex(re, im);
  const std::string text = FormatComplex(Complex{re, im});
  if (text != expected && ++mismatches <= 10) {
    ADD_FAILURE() << std::hexfloat << re << ", " << im << ": " << text << " instead of "
                  << expected;
  }
}

TEST(FormatReference, FormatComplexMatchesTheReference) {
  const std::vector<double> values = Corpus();
  std::mt19937_64 random(7);
  const double special[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            ZeroThreshold,
                            -ZeroThreshold,
                            std::nextafter(ZeroThreshold, 0.0),
                            0.99999999,
                            1e300};
  int mismatches = 0;
  for (int i = 0; i < 40000; ++i) {
    const auto pick = [&](auto& from) {
      return from[static_cast<std::size_t>(random() % std::size(from))];
    };
    double re = i % 5 == 0 ? pick(special) : pick(values);
    double im = i % 7 == 0 ? pick(special) : pick(values);
    if (random() % 2) re = -re;
    if (random() % 2) im = -im;
    CompareWithReference(re, im, mismatches);
  }
  EXPECT_EQ(mismatches, 0);
}

// Values whose exact expansion has at most seven decimals, which are written from their scaled
// integer, and their neighbours, which are not: k / 2^j, and the ends of that range.
TEST(FormatReference, ValuesWithFewDecimalsMatchTheReference) {
  std::vector<double> values;
  std::mt19937_64 random(13);
  for (int j = 0; j <= 9; ++j) {
    for (int i = 0; i < 400; ++i) {
      const double k = static_cast<double>(random() % (std::uint64_t{1} << (1 + i % 56)));
      values.push_back(std::ldexp(k, -j));
    }
  }
  // 10^10 and the largest values below it with seven decimals: 17 digits, and 18 beyond.
  for (const double x : {1e10, 1e10 - 0.0078125, 1e10 + 0.0078125, 9999999999.5, 0x1p33 + 0.5,
                         0x1p52, 0x1p53, 0x1p-7, 0x1p-8, 3 * 0x1p-7, 0.5, 0.25, 1.0, 2.0}) {
    values.push_back(x);
    values.push_back(std::nextafter(x, 0.0));
    values.push_back(std::nextafter(x, 1e300));
  }
  int mismatches = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (const double re : {values[i], -values[i]}) {
      const double im = values[(i * 7 + 3) % values.size()];
      CompareWithReference(re, im, mismatches);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Random Wide values beyond the double range, up to the largest exponent shown exactly.
TEST(FormatReference, HugeWideValuesMatchTheReference) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 300; ++i) {
    const double mantissa = 0.5 + static_cast<double>(random() >> 12) * 0x1p-53;
    const std::int64_t exponent =
        i < 250 ? 1025 + static_cast<std::int64_t>(random() % 2700)
                : 1025 + static_cast<std::int64_t>(random() % (MaxShownExponent - 1024));
    const Wide w{mantissa, exponent};
    const std::string expected = ReferenceExponentForm(false, ReferenceS(ExactDecimal(w)));
    EXPECT_EQ(FormatComplex(WideComplex{w, Wide{}}), expected) << mantissa << " * 2^" << exponent;
    EXPECT_EQ(FormatComplex(WideComplex{Wide{}, Wide{-mantissa, exponent}}),
              std::string("-") + expected + "i");
  }
}

// Where Wide and double overlap, the big-integer digits agree with those of the double.
TEST(FormatReference, WideDigitsAgreeWithDoubleDigits) {
  std::mt19937_64 random(13);
  for (int i = 0; i < 20000; ++i) {
    const double mantissa = 0.5 + static_cast<double>(random() >> 12) * 0x1p-53;
    const int exponent = 53 + static_cast<int>(random() % (1024 - 52));
    const Digits wide = DigitsOfWide(Wide{mantissa, exponent});
    const Digits plain = DigitsOfDouble(std::ldexp(mantissa, exponent));
    ASSERT_EQ(std::string(wide.digit, static_cast<std::size_t>(wide.length)),
              std::string(plain.digit, static_cast<std::size_t>(plain.length)))
        << mantissa << " * 2^" << exponent;
    ASSERT_EQ(wide.exponent, plain.exponent);
  }
}

// On x86-64 a long double holds every such value exactly, a third, independent conversion.
TEST(FormatReference, HugeWideValuesMatchLongDouble) {
  if (std::numeric_limits<long double>::digits < 64 ||
      std::numeric_limits<long double>::max_exponent < MaxShownExponent) {
    GTEST_SKIP() << "long double cannot hold these values exactly";
  }
  std::mt19937_64 random(17);
  for (int i = 0; i < 500; ++i) {
    const double mantissa = 0.5 + static_cast<double>(random() >> 12) * 0x1p-53;
    const int exponent = 1025 + static_cast<int>(random() % (MaxShownExponent - 1025));
    // printf: libc++'s to_chars takes a long double as a double.
    char text[64];
    static_cast<void>(std::snprintf(text, sizeof text, "%.16Le",
                                    std::ldexp(static_cast<long double>(mantissa), exponent)));
    std::string expected(text);
    const std::size_t mark = expected.find('e');
    std::size_t last = mark;
    while (expected[last - 1] == '0') --last;
    if (expected[last - 1] == '.') --last;
    expected.erase(last, mark - last);
    EXPECT_EQ(FormatComplex(WideComplex{Wide{mantissa, exponent}, Wide{}}), expected);
  }
}

}  // namespace
}  // namespace zsolve
