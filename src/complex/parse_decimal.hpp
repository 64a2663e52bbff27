// Reads one decimal number ("-12.5", ".5", "007") as the double nearest to its value.
#pragma once

#include <string_view>

namespace zsolve {

// Only the first 19 significant digits count, rounded by the rest; the result is the double
// nearest to M x 10^E, ties to even, with the sign of the text. A text that is not a number
// gives +0.
double ParseDecimal(std::string_view text);

}  // namespace zsolve
