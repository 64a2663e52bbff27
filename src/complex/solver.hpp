// Classifies m1(a1z + b1) = m2(a2z + b2) and solves it: (m1a1 - m2a2) z = m2b2 - m1b1.
#pragma once

#include <string_view>

#include "complex/complex.hpp"
#include "complex/wide.hpp"

namespace zsolve {

// The verdict text is the interface: callers compare it with UniqueSolution.
using Verdict = std::string_view;
inline constexpr Verdict UniqueSolution = "a unique solution";
inline constexpr Verdict NoSolution = "no solution";
inline constexpr Verdict InfinityOfSolutions = "an infinity of solutions";

// Writes z only for UniqueSolution. The plain double computation is used whenever it stays
// finite; when a step overflows, the same steps are redone with unbounded exponents, so z is
// always finite and may lie outside the double range.
// The coefficients are finite, as every parsed entry is.
Verdict SolveEquation(Complex m1, Complex a1, Complex b1, Complex m2, Complex a2, Complex b2,
                      WideComplex& z);
// The same steps, always with unbounded exponents: what SolveEquation falls back to. Where no
// value overflows it gives the very bits of the double computation.
Verdict SolveEquationWide(Complex m1, Complex a1, Complex b1, Complex m2, Complex a2, Complex b2,
                          WideComplex& z);

}  // namespace zsolve
