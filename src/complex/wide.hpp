// A double with an unbounded binary exponent, for redoing a computation that overflowed.
// Every operation rounds its result to 53 bits, ties to even, exactly as a double operation
// would if the exponent range had no upper limit; values that a double holds convert without
// change. Below the normal range results become subnormal or zero just as doubles do, so an
// operation whose double result is finite gives that very double.
#pragma once

#include <cfloat>
#include <cstdint>

#include "complex/complex.hpp"

namespace zsolve {

// The value is mantissa * 2^exponent. The mantissa is zero (of either sign, with exponent 0)
// or has 0.5 <= |mantissa| < 1; it carries the sign. The operations expect, and make, values
// that are doubles or lie above the double range.
struct Wide {
  double mantissa = 0.0;
  std::int64_t exponent = 0;
};

// Every finite double is below 2^MaxDoubleExponent: as a Wide its exponent is at most this, and
// a larger exponent lies beyond the double range.
inline constexpr std::int64_t MaxDoubleExponent = DBL_MAX_EXP;

struct WideComplex {
  Wide re;
  Wide im;
};

Wide WideFromDouble(double x);  // x finite
WideComplex WideFromComplex(Complex z);
bool WideIsZero(Wide x);
bool WideIsNegative(Wide x);  // the sign bit, so -0 counts
Wide WideNegate(Wide x);
Wide WideAbs(Wide x);
Wide WideAdd(Wide x, Wide y);
Wide WideSubtract(Wide x, Wide y);
Wide WideMultiply(Wide x, Wide y);
Wide WideDivide(Wide x, Wide y);   // y not zero
bool WideAbsLess(Wide x, Wide y);  // |x| < |y|
// True when the value is a finite double: normal, or exactly representable as a subnormal or zero.
bool WideFitsDouble(Wide x);
double WideToDouble(Wide x);  // only when WideFitsDouble(x)

}  // namespace zsolve
