// Rounds a decimal significand and exponent, M x 10^E, to the nearest double, ties to even.
#pragma once

#include <cstdint>

namespace zsolve {

// Every power of ten up to 10^22 is a double exactly (5^22 < 2^53).
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Any M and E, rounded exactly (in integer arithmetic, or by from_chars), but slower than one
// IEEE operation. No caller passes a zero m, which gives +0; exponents that leave the double
// range give infinity or zero.
double RoundDecimalExactly(std::uint64_t m, std::int64_t exponent);

// m is not zero. Inline because short entries all take the first path, whose cost is one
// division: a call would cost as much again.
inline double NearestDouble(std::uint64_t m, std::int64_t exponent) {
  // M and 10^|E| are both doubles exactly here, so the one multiply or divide is the only
  // rounding, and IEEE rounds it correctly.
  if (m < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    const double x = static_cast<double>(m);
    return exponent < 0 ? x / ExactPowersOfTen[-exponent] : x * ExactPowersOfTen[exponent];
  }
  return RoundDecimalExactly(m, exponent);
}

}  // namespace zsolve
