// Arithmetic on Wide values: each result is the exact result rounded as a double would round it,
// with no upper limit on the exponent. Mantissas stay in [0.5, 1), so the hardware rounds.
#include "complex/wide.hpp"

#include <cfloat>
#include <cmath>
#include <utility>

namespace zsolve {

namespace {

// Exponents in the mantissa * 2^exponent form with 0.5 <= |mantissa| < 1.
constexpr std::int64_t MinNormalExponent = DBL_MIN_EXP;                        // 2^-1022
constexpr std::int64_t MinSubnormalExponent = DBL_MIN_EXP - DBL_MANT_DIG + 1;  // 2^-1074

// Beyond this exponent gap the smaller addend is under a quarter of the larger one's last place
// (a gap of 55 would do), so the larger addend is the rounded sum; within it, shifting the
// smaller mantissa by the gap stays exact.
constexpr std::int64_t MaxAlignGap = 64;

// v x 2^exponent, for a nonzero double v whose rounding already is the rounding of the result.
Wide ScaledWide(double v, std::int64_t exponent) {
  int shift = 0;
  const double mantissa = std::frexp(v, &shift);
  return {mantissa, exponent + shift};
}

Wide SignedZero(double signSource) {
  return {std::copysign(0.0, signSource), 0};
}

}  // namespace

Wide WideFromDouble(double x) {
  if (x == 0.0) return {x, 0};
  return ScaledWide(x, 0);
}

WideComplex WideFromComplex(Complex z) {
  return {WideFromDouble(z.re), WideFromDouble(z.im)};
}

bool WideIsZero(Wide x) {
  return x.mantissa == 0.0;
}
bool WideIsNegative(Wide x) {
  return std::signbit(x.mantissa);
}
Wide WideNegate(Wide x) {
  return {-x.mantissa, x.exponent};
}
Wide WideAbs(Wide x) {
  return {std::fabs(x.mantissa), x.exponent};
}

// Both addends are doubles or lie above the double range. A sum that lands below the normal
// range is then a multiple of 2^-1074 under 2^-1022, which both scales hold exactly; any other
// sum is rounded to 53 bits by the mantissa addition exactly as at its own scale.
Wide WideAdd(Wide x, Wide y) {
  if (WideIsZero(x) && WideIsZero(y)) return {x.mantissa + y.mantissa, 0};  // IEEE zero signs
  if (WideIsZero(y)) return x;
  if (WideIsZero(x)) return y;
  if (x.exponent < y.exponent) std::swap(x, y);
  const std::int64_t gap = x.exponent - y.exponent;
  if (gap > MaxAlignGap) return x;
  const double sum = x.mantissa + std::ldexp(y.mantissa, -static_cast<int>(gap));
  if (sum == 0.0) return {0.0, 0};  // x - x is +0
  return ScaledWide(sum, x.exponent);
}

Wide WideSubtract(Wide x, Wide y) {
  return WideAdd(x, WideNegate(y));
}

// The mantissa product lies in [0.25, 1): a normal double, rounded once. Only a result below
// 2^-1022 needs another route: there the operands are rescaled to meet near 2^-537 each, so the
// hardware rounds the product onto the subnormal grid.
Wide WideMultiply(Wide x, Wide y) {
  const double product = x.mantissa * y.mantissa;
  if (product == 0.0) return {product, 0};
  const std::int64_t scale = x.exponent + y.exponent;
  if (scale >= MinNormalExponent + 1) return ScaledWide(product, scale);
  if (scale <= MinSubnormalExponent - 2) return SignedZero(product);  // under 2^-1075
  const int half = static_cast<int>(scale / 2);
  const int rest = static_cast<int>(scale) - half;
  return WideFromDouble(std::ldexp(x.mantissa, half) * std::ldexp(y.mantissa, rest));
}

// The mantissa quotient lies in (0.5, 2); as for the product, only a subnormal result is left
// to a rescaled hardware division.
Wide WideDivide(Wide x, Wide y) {
  const double quotient = x.mantissa / y.mantissa;
  if (quotient == 0.0) return {quotient, 0};
  const std::int64_t scale = x.exponent - y.exponent;
  if (scale >= MinNormalExponent) return ScaledWide(quotient, scale);
  if (scale <= MinSubnormalExponent - 3) return SignedZero(quotient);  // under 2^-1075
  const int half = static_cast<int>(scale / 2);
  const int rest = half - static_cast<int>(scale);
  return WideFromDouble(std::ldexp(x.mantissa, half) / std::ldexp(y.mantissa, rest));
}

bool WideAbsLess(Wide x, Wide y) {
  if (WideIsZero(y)) return false;
  if (WideIsZero(x)) return true;
  if (x.exponent != y.exponent) return x.exponent < y.exponent;
  return std::fabs(x.mantissa) < std::fabs(y.mantissa);
}

bool WideFitsDouble(Wide x) {
  if (WideIsZero(x) || (x.exponent >= MinNormalExponent && x.exponent <= MaxDoubleExponent)) {
    return true;
  }
  if (x.exponent < MinSubnormalExponent || x.exponent > MaxDoubleExponent) return false;
  // A subnormal holds the value only when it is a whole multiple of 2^-1074.
  const double units =
      std::ldexp(x.mantissa, static_cast<int>(x.exponent - MinSubnormalExponent + 1));
  return units == std::trunc(units);
}

double WideToDouble(Wide x) {
  return std::ldexp(x.mantissa, static_cast<int>(x.exponent));
}

}  // namespace zsolve
