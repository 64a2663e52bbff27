// Refuses to build the numeric core where a double operation is not one IEEE-754 double rounding:
// the solver's exact-zero tests and every printed digit depend on each step being rounded alone.
#pragma once

#include <cfloat>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559,
              "zsolve needs IEEE-754 binary64 doubles (std::numeric_limits<double>::is_iec559)");

// 0 is the only value without excess precision: 1 and 2 keep intermediates wider than double, as
// the x87 registers of 32-bit x86 do, and -1 leaves it open. There SSE2 computes plain doubles.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "zsolve needs doubles evaluated as doubles (FLT_EVAL_METHOD 0); x86: -msse2 -mfpmath=sse"
#endif

// Fast math reorders and contracts operations and may flush subnormals to zero.
#ifdef __FAST_MATH__
#error "zsolve needs IEEE-754 arithmetic: build without -ffast-math"
#endif
