// S of a Wide beyond the double range, for the formatter's exponent form.
#pragma once

#include "complex/format_digits.hpp"
#include "complex/wide.hpp"

namespace zsolve {

// S of a positive Wide with 53 <= exponent <= MaxShownExponent (an integer value), without
// trailing zeros, from an exact big-integer expansion.
Digits DigitsOfWide(Wide magnitude);

}  // namespace zsolve
