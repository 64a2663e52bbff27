// The display text of z: real part, then the signed imaginary part with a trailing "i", each
// left out below ZeroThreshold; huge parts of a WideComplex use the exponent form.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "complex/double_text.hpp"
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

Head WriteComponent(char* out, double x) {
  return WriteTrimmedFixed(out, x);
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

Head WriteComponent(char* out, Wide w) {
  if (!IsHuge(w)) return WriteComponent(out, NearDouble(w));
  const bool negative = IsNegative(w);
  if (w.exponent > MaxShownExponent) {
    return {WriteNonFinite(out, negative ? -HUGE_VAL : HUGE_VAL), 0};
  }
  return {WriteExponentForm(out, negative, DigitsOfWide(Magnitude(w))), 0};
}

// Where the zeros that end a huge component go. WriteComplex writes them into its text at once.
struct ZerosWritten {};
// FormatComplex only notes where they belong, so that the whole length is known before the
// string is made; it is then made full of '0's and only the rest is copied into it. Slot 0 is
// the real part's run, slot 1 the imaginary part's; `at` is the end of that part's head in the
// text without the zeros, null while the part has none written. The total is kept apart: read
// as one word, the two counts would wait for their two separate stores to reach the cache.
struct ZerosNoted {
  const char* at[2] = {};
  int count[2] = {};
  int total = 0;
};

enum Slot { RealSlot, ImaginarySlot };

char* PutZeros(Head head, Slot, ZerosWritten&) {
  // Most components have no zeros to add; they are spared the call.
  return head.zeros > 0 ? WriteZeros(head.end, head.zeros) : head.end;
}
char* PutZeros(Head head, Slot slot, ZerosNoted& noted) {
  noted.at[slot] = head.end;
  noted.count[slot] = head.zeros;
  noted.total += head.zeros;
  return head.end;
}

// One procedure for both kinds of component and both kinds of result, so that they cannot drift
// apart.
template <typename Component>
struct Parts {
  Component re;
  Component im;
};

template <typename Component, typename Zeros>
char* Assemble(char* out, const Parts<Component>& z, Zeros& zeros) {
  const Component re = z.re;
  const Component im = z.im;
  const bool reShown = IsShown(re);
  const bool imShown = IsShown(im);
  if (!reShown && !imShown) {
    *out++ = '0';
    return out;
  }
  if (reShown) out = PutZeros(WriteComponent(out, re), RealSlot, zeros);
  if (imShown) {
    // The sign is written here and the digits come from the magnitude, so it is never doubled.
    // Signs come in no order a branch could learn: "-" when negative, "+" between two parts.
    const bool negative = IsNegative(im);
    *out = negative ? '-' : '+';
    out += int{negative || reShown};
    if (!IsUnit(im)) out = PutZeros(WriteComponent(out, Magnitude(im)), ImaginarySlot, zeros);
    *out++ = 'i';
  }
  return out;
}

// A Wide as the solver leaves it, a double's mantissa with an exponent of the normal range (or
// a zero), is a double: the mantissa times a power of two that a double holds, exactly, as
// NearDouble would give it.
bool IsPlainDouble(Wide w, double& x) {
  if (w.mantissa == 0.0) {
    x = w.mantissa;
    return true;
  }
  const double m = std::fabs(w.mantissa);
  if (!(m >= 0.5 && m < 1.0) || w.exponent < -1021 || w.exponent > MaxDoubleExponent) {
    return false;
  }
  // 2^(exponent - 1) from its bits; the mantissa doubled lies in [1, 2).
  const auto power = DoubleOfBits(static_cast<std::uint64_t>(w.exponent - 1 + 1023) << 52);
  x = (w.mantissa * 2.0) * power;
  return true;
}

template <typename Zeros>
char* Assemble(char* out, Complex z, Zeros& zeros) {
  return Assemble(out, Parts<double>{z.re, z.im}, zeros);
}

template <typename Zeros>
char* Assemble(char* out, const WideComplex& z, Zeros& zeros) {
  double re = 0.0;
  double im = 0.0;
  if (IsPlainDouble(z.re, re) && IsPlainDouble(z.im, im)) {
    return Assemble(out, Parts<double>{re, im}, zeros);
  }
  const Wide wideRe = NormalizedAndClamped(z.re);
  const Wide wideIm = NormalizedAndClamped(z.im);
  if (!IsHuge(wideRe) && !IsHuge(wideIm)) {
    return Assemble(out, Parts<double>{NearDouble(wideRe), NearDouble(wideIm)}, zeros);
  }
  return Assemble(out, Parts<Wide>{wideRe, wideIm}, zeros);
}

std::size_t LengthOf(const char* begin, const char* end) {
  return static_cast<std::size_t>(end - begin);
}

// The text that Assemble left at `text`, in a string made with its noted zero runs already in
// it, so that only the three pieces around them are copied (the real part; the sign and the
// imaginary part; the "i"). None is longer than a head and a sign: a few fixed-size moves each.
std::string WithZeros(const char* text, const char* end, const ZerosNoted& zeros) {
  std::string result(static_cast<std::size_t>(end - text + zeros.total), '0');
  const char* reEnd = zeros.at[RealSlot] != nullptr ? zeros.at[RealSlot] : text;
  const char* imEnd = zeros.at[ImaginarySlot] != nullptr ? zeros.at[ImaginarySlot] : end;
  char* to = CopyShort(result.data(), text, LengthOf(text, reEnd)) + zeros.count[RealSlot];
  to = CopyShort(to, reEnd, LengthOf(reEnd, imEnd)) + zeros.count[ImaginarySlot];
  CopyShort(to, imEnd, LengthOf(imEnd, end));
  return result;
}

template <typename Value>
std::string Format(const Value& z) {
  char text[MaxComplexLength];
  ZerosNoted zeros;
  const char* end = Assemble(text, z, zeros);
  // Both results are made in place: a string moved out of a local would cost another copy of
  // its few words and a test.
  if (zeros.total == 0) return std::string(static_cast<const char*>(text), end);
  return WithZeros(text, end, zeros);
}

}  // namespace

char* WriteComplex(char* out, Complex z) {
  ZerosWritten zeros;
  return Assemble(out, z, zeros);
}

char* WriteComplex(char* out, const WideComplex& z) {
  ZerosWritten zeros;
  return Assemble(out, z, zeros);
}

std::string FormatComplex(Complex z) {
  return Format(z);
}

std::string FormatComplex(const WideComplex& z) {
  return Format(z);
}

}  // namespace zsolve
