// Exact comparisons for the arithmetic tests: doubles and Wide values equal bit for bit, so the
// sign of a zero counts.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "complex/complex.hpp"
#include "complex/wide.hpp"

namespace zsolve {

// The buffers hold the longest texts ("%a" writes at most 24 characters), so the counts that
// snprintf returns tell nothing.
inline std::string Show(Wide x) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%a * 2^%lld", x.mantissa,
                      static_cast<long long>(x.exponent));
  return text;
}

inline std::string Show(Complex x) {
  char text[96];
  (void)std::snprintf(text, sizeof text, "(%a, %a)", x.re, x.im);
  return text;
}

inline bool SameBits(double x, double y) {
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

inline ::testing::AssertionResult SameWide(Wide actual, Wide expected) {
  if (SameBits(actual.mantissa, expected.mantissa) && actual.exponent == expected.exponent) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Show(actual) << ", expected " << Show(expected);
}

inline ::testing::AssertionResult SameWide(WideComplex actual, WideComplex expected) {
  if (SameWide(actual.re, expected.re) && SameWide(actual.im, expected.im)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << Show(actual.re) << " + i " << Show(actual.im) << ", expected " << Show(expected.re)
         << " + i " << Show(expected.im);
}

inline ::testing::AssertionResult SameComplex(Complex actual, Complex expected) {
  if (SameBits(actual.re, expected.re) && SameBits(actual.im, expected.im)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Show(actual) << ", expected " << Show(expected);
}

}  // namespace zsolve
