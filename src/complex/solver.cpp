// Solves (m1a1 - m2a2) z = m2b2 - m1b1 in plain doubles, and again with unbounded exponents when
// a value of the double computation overflows.
#include "complex/solver.hpp"

#include "complex/complex_generic.hpp"

namespace zsolve {

namespace {

template <typename C>
struct Solution {
  bool stayedFinite = true;  // false: an overflow spoilt the result, which is then left unset
  Verdict verdict = NoSolution;
  C z{};
};

// inf and NaN pass on through every product, sum and difference, so an overflow in the
// products shows in D or N; in the division only an infinite den can hide one.
template <typename C>
Solution<C> Solve(C m1, C a1, C b1, C m2, C a2, C b2) {
  using namespace generic;
  const C d = SubtractComplex(MultiplyComplex(m1, a1), MultiplyComplex(m2, a2));
  // The right-hand side: compared with zero when D is zero, divided by D otherwise.
  const C n = SubtractComplex(MultiplyComplex(m2, b2), MultiplyComplex(m1, b1));
  if (!IsFiniteComplex(d) || !IsFiniteComplex(n)) return {.stayedFinite = false};
  if (IsZeroComplex(d)) return {.verdict = IsZeroComplex(n) ? InfinityOfSolutions : NoSolution};
  bool denFinite = true;
  const C z = DivideComplex(n, d, denFinite);
  if (!denFinite || !IsFiniteComplex(z)) return {.stayedFinite = false};
  return {.verdict = UniqueSolution, .z = z};
}

}  // namespace

Verdict SolveEquationWide(Complex m1, Complex a1, Complex b1, Complex m2, Complex a2, Complex b2,
                          WideComplex& z) {
  const Solution<WideComplex> s =
      Solve(WideFromComplex(m1), WideFromComplex(a1), WideFromComplex(b1), WideFromComplex(m2),
            WideFromComplex(a2), WideFromComplex(b2));
  if (s.verdict == UniqueSolution) z = s.z;
  return s.verdict;
}

Verdict SolveEquation(Complex m1, Complex a1, Complex b1, Complex m2, Complex a2, Complex b2,
                      WideComplex& z) {
  const Solution<Complex> s = Solve(m1, a1, b1, m2, a2, b2);
  if (!s.stayedFinite) return SolveEquationWide(m1, a1, b1, m2, a2, b2, z);
  if (s.verdict == UniqueSolution) z = WideFromComplex(s.z);
  return s.verdict;
}

}  // namespace zsolve
