// The display text of z: real part, then the signed imaginary part with a trailing "i", each
// left out below ZeroThreshold; huge parts of a WideComplex use the exponent form.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "complex/format.hpp"
#include "complex/format_write.hpp"

namespace zsolve {

namespace {

// A double component. NaN, which the solver never gives, is shown, as "nan".
bool IsShown(double x) {
  return !(std::fabs(x) < ZeroThreshold);
}
bool IsNegative(double x) {
  return std::signbit(x);
}
bool IsUnit(double x) {
  return std::fabs(x) == 1.0;
}
double Magnitude(double x) {
  return std::fabs(x);
}

char* WriteComponent(char* out, double x) {
  const Written written = WriteFixed(out, x, FixedDecimals);
  if (!written.fixed) return written.end;
  return out + TrimmedLength({out, static_cast<std::size_t>(written.end - out)});
}

// A Wide component: within the double range it is that double, exactly for every value the
// threshold lets through; beyond it, only its sign and its digits matter.
constexpr std::int64_t ClampExponent = 4096;  // far enough out that ldexp gives 0 or inf
// Far beyond anything shown, and far from overflowing when a mantissa is normalised.
constexpr std::int64_t MaxExponentKept = std::int64_t{1} << 40;

// Any Wide, even one the arithmetic would not make, brought to 0.5 <= |mantissa| < 1 with its
// exponent first clamped to MaxExponentKept; zero, infinities and NaN get exponent 0.
Wide NormalizedAndClamped(Wide w) {
  if (!std::isfinite(w.mantissa) || w.mantissa == 0.0) return {w.mantissa, 0};
  int shift = 0;
  const double mantissa = std::frexp(w.mantissa, &shift);
  return {mantissa, std::clamp(w.exponent, -MaxExponentKept, MaxExponentKept) + shift};
}

bool IsHuge(Wide w) {
  return w.exponent > MaxDoubleExponent;
}

double NearDouble(Wide w) {
  const std::int64_t e = std::clamp(w.exponent, -ClampExponent, ClampExponent);
  return std::ldexp(w.mantissa, static_cast<int>(e));
}

bool IsShown(Wide w) {
  return IsHuge(w) || IsShown(NearDouble(w));
}
bool IsNegative(Wide w) {
  return std::signbit(w.mantissa);
}
bool IsUnit(Wide w) {
  return !IsHuge(w) && IsUnit(NearDouble(w));
}
Wide Magnitude(Wide w) {
  return {std::fabs(w.mantissa), w.exponent};
}

char* WriteComponent(char* out, Wide w) {
  if (!IsHuge(w)) return WriteComponent(out, NearDouble(w));
  const bool negative = IsNegative(w);
  if (w.exponent > MaxShownExponent) {
    return WriteNonFinite(out, negative ? -HUGE_VAL : HUGE_VAL);
  }
  return WriteExponentForm(out, negative, DigitsOfWide(Magnitude(w)));
}

// One procedure for Complex and WideComplex, so the two overloads cannot drift apart.
template <typename ComplexValue>
std::string Assemble(const ComplexValue& z) {
  const auto re = z.re;
  const auto im = z.im;
  const bool reShown = IsShown(re);
  const bool imShown = IsShown(im);
  if (!reShown && !imShown) return "0";
  // Each part is at most MaxComponentLength characters; the imaginary one adds a sign and "i".
  char text[2 * MaxComponentLength + 2];
  char* out = text;
  if (reShown) out = WriteComponent(out, re);
  if (imShown) {
    // The sign is written here and the digits come from the magnitude, so it is never doubled.
    if (IsNegative(im)) {
      *out++ = '-';
    } else if (reShown) {
      *out++ = '+';
    }
    if (!IsUnit(im)) out = WriteComponent(out, Magnitude(im));
    *out++ = 'i';
  }
  return std::string(text, out);
}

}  // namespace

std::string FormatComplex(Complex z) {
  return Assemble(z);
}

std::string FormatComplex(const WideComplex& z) {
  const Wide re = NormalizedAndClamped(z.re);
  const Wide im = NormalizedAndClamped(z.im);
  if (!IsHuge(re) && !IsHuge(im)) return Assemble(Complex{NearDouble(re), NearDouble(im)});
  return Assemble(WideComplex{re, im});
}

}  // namespace zsolve
