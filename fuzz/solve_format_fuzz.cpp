// Six typed coefficients, solved and displayed: there is always a verdict; a unique solution
// shows as digits, ".", signs, "e" and "i" only (never "inf" or "nan"); and wherever plain double
// arithmetic stays finite, the solver's answer is exactly the plain one.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "complex/complex.hpp"
#include "complex/format_complex.hpp"
#include "complex/parse_complex.hpp"
#include "complex/solver.hpp"
#include "complex/wide.hpp"
#include "entry/entry.hpp"

namespace {

using namespace zsolve;

// Returns false, which ends the fuzz run for this input, when the text fails validation or its
// value is not finite. ParseComplex is only given text that ValidateEntry has accepted.
bool ReadCoefficientText(FuzzedDataProvider& input, Complex& value) {
  const std::string entry = NormaliseEntry(input.ConsumeRandomLengthString(MaxEntryLength));
  if (!ValidateEntry(entry)) return false;
  value = ParseComplex(entry);
  return std::isfinite(value.re) && std::isfinite(value.im);
}

bool Finite(Complex x) {
  return std::isfinite(x.re) && std::isfinite(x.im);
}

// Compares representations, so 0.0 and -0.0 differ here although == calls them equal; a lost sign
// of zero is caught.
bool SameBits(double x, double y) {
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsDisplayCharacter(char c) {
  return (c >= '0' && c <= '9') || std::strchr(".-+ei", c) != nullptr;
}

// The plain computation, written out independently of the solver.
void CheckAgainstPlainDoubles(Complex m1, Complex a1, Complex b1, Complex m2, Complex a2,
                              Complex b2, Verdict verdict, const WideComplex& z) {
  // From m1(a1 z + b1) = m2(a2 z + b2), gathered as d z = n. With m1 = m2 = 1, a1 = 3, b1 = 1, a2
  // = 1, b2 = 5: d = 2, n = 4 and z = 2.
  const Complex d = ComplexSubtract(ComplexMultiply(m1, a1), ComplexMultiply(m2, a2));
  const Complex n = ComplexSubtract(ComplexMultiply(m2, b2), ComplexMultiply(m1, b1));
  // A product such as 1e200 * 1e200 overflows a double, and then this reference has no answer to
  // compare with.
  if (!Finite(d) || !Finite(n)) return;
  if (IsZero(d)) {
    Check(verdict == (IsZero(n) ? InfinityOfSolutions : NoSolution));
    return;
  }
  const Complex plain = ComplexDivide(n, d);
  // Finite n and d can still give a quotient that overflows, so the verdict is compared only after
  // this test.
  if (!Finite(plain)) return;
  Check(verdict == UniqueSolution);
  Check(WideFitsDouble(z.re) && WideFitsDouble(z.im));
  Check(SameBits(WideToDouble(z.re), plain.re) && SameBits(WideToDouble(z.im), plain.im));
  Check(FormatComplex(z) == FormatComplex(plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Complex c[6];
  for (Complex& value : c) {
    if (!ReadCoefficientText(input, value)) return 0;
  }
  if (IsZero(c[0]) || IsZero(c[1])) return 0;  // refused at entry
  // Recognisable starting values, which show below whether a verdict without a unique solution
  // wrote to the real part of z.
  const WideComplex untouched{WideFromDouble(7.0), WideFromDouble(-7.0)};
  WideComplex z = untouched;
  const Verdict verdict = SolveEquation(c[0], c[1], c[2], c[3], c[4], c[5], z);
  Check(verdict == UniqueSolution || verdict == NoSolution || verdict == InfinityOfSolutions);
  if (verdict == UniqueSolution) {
    const std::string text = FormatComplex(z);
    Check(!text.empty());
    // The letters of "inf" and "nan" fail here, since neither n, f nor a is in the accepted set.
    for (const char ch : text) Check(IsDisplayCharacter(ch));
  } else {
    Check(SameBits(z.re.mantissa, untouched.re.mantissa) && z.re.exponent == untouched.re.exponent);
  }
  CheckAgainstPlainDoubles(c[0], c[1], c[2], c[3], c[4], c[5], verdict, z);
  return 0;
}
