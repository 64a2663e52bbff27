// The complex value that every coefficient and the solution are held in, and its arithmetic.
// Each product, sum and quotient is one rounded double operation.
#pragma once

#include "complex/double_build_guard.hpp"

namespace zsolve {

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

// re = x.re*y.re - x.im*y.im, im = x.im*y.re + x.re*y.im, every step rounded on its own.
Complex ComplexMultiply(Complex x, Complex y);
Complex ComplexSubtract(Complex x, Complex y);
// Smith's scaled division; d must not be zero.
Complex ComplexDivide(Complex n, Complex d);
// Both components compare equal to 0.0: -0 is zero, NaN is not.
bool IsZero(Complex x);

}  // namespace zsolve
