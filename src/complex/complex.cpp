// Complex arithmetic in plain doubles, each product, sum and quotient rounded on its own.
#include "complex/complex.hpp"

#include "complex/complex_generic.hpp"

namespace zsolve {

Complex ComplexMultiply(Complex x, Complex y) {
  return generic::MultiplyComplex(x, y);
}

Complex ComplexSubtract(Complex x, Complex y) {
  return generic::SubtractComplex(x, y);
}

Complex ComplexDivide(Complex n, Complex d) {
  bool denFinite = true;
  return generic::DivideComplex(n, d, denFinite);
}

bool IsZero(Complex x) {
  return x.re == 0.0 && x.im == 0.0;
}

}  // namespace zsolve
