// The complex operations and the solver's steps, written once, generic over the component type
// (double or Wide), so that the plain double computation and its redo in Wide values are the
// same sequence of operations.
#pragma once

#include <cmath>

#include "complex/complex.hpp"
#include "complex/wide.hpp"

namespace zsolve::generic {

inline double Add(double x, double y) {
  return x + y;
}
inline double Subtract(double x, double y) {
  return x - y;
}
inline double Multiply(double x, double y) {
  return x * y;
}
inline double Divide(double x, double y) {
  return x / y;
}
inline bool AbsLess(double x, double y) {
  return std::fabs(x) < std::fabs(y);
}
inline bool IsZero(double x) {
  return x == 0.0;
}
inline bool IsFinite(double x) {
  return std::isfinite(x);
}

inline Wide Add(Wide x, Wide y) {
  return WideAdd(x, y);
}
inline Wide Subtract(Wide x, Wide y) {
  return WideSubtract(x, y);
}
inline Wide Multiply(Wide x, Wide y) {
  return WideMultiply(x, y);
}
inline Wide Divide(Wide x, Wide y) {
  return WideDivide(x, y);
}
inline bool AbsLess(Wide x, Wide y) {
  return WideAbsLess(x, y);
}
inline bool IsZero(Wide x) {
  return WideIsZero(x);
}
// The exponent cannot overflow.
inline bool IsFinite(Wide) {
  return true;
}

template <typename C>
bool IsZeroComplex(C x) {
  return IsZero(x.re) && IsZero(x.im);
}

template <typename C>
bool IsFiniteComplex(C x) {
  return IsFinite(x.re) && IsFinite(x.im);
}

template <typename C>
C MultiplyComplex(C x, C y) {
  return {Subtract(Multiply(x.re, y.re), Multiply(x.im, y.im)),
          Add(Multiply(x.im, y.re), Multiply(x.re, y.im))};
}

template <typename C>
C SubtractComplex(C x, C y) {
  return {Subtract(x.re, y.re), Subtract(x.im, y.im)};
}

// Smith's division: r is the smaller component of d over the larger, so |r| <= 1 and |d|^2 is
// never formed. den can still overflow near the top of the range, and a quotient over an
// infinite den can look finite (x / inf is 0): denFinite tells the caller.
template <typename C>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): n / d, in the order of the division
C DivideComplex(C n, C d, bool& denFinite) {
  const auto c = d.re;
  const auto e = d.im;
  if (AbsLess(e, c)) {
    const auto r = Divide(e, c);
    const auto den = Add(c, Multiply(e, r));
    denFinite = IsFinite(den);
    return {Divide(Add(n.re, Multiply(n.im, r)), den),
            Divide(Subtract(n.im, Multiply(n.re, r)), den)};
  }
  const auto r = Divide(c, e);
  const auto den = Add(e, Multiply(c, r));
  denFinite = IsFinite(den);
  return {Divide(Add(Multiply(n.re, r), n.im), den),
          Divide(Subtract(Multiply(n.im, r), n.re), den)};
}

}  // namespace zsolve::generic
