// Cuts a coefficient entry ("3", "-2.5i", "1+2i", "i") into real and imaginary pieces.
#pragma once

#include <string_view>

#include "complex/complex.hpp"

namespace zsolve {

// Never refuses: a piece that is not a number counts as zero.
Complex ParseComplex(std::string_view text);

}  // namespace zsolve
