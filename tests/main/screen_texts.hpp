// The program's fixed texts as plain mode writes them, for the tests that compare whole screens.
#pragma once

#include <string_view>

namespace zsolve::testing {

inline constexpr std::string_view Heading =
    "First degree complex equations in one variable\n"
    "==============================================\n"
    "\n"
    "Solving equations of the form m1(a1z + b1) = m2(a2z + b2),\n"
    "where z is a complex variable and m1,a1,b1,m2,a2,b2 are complex coefficients.\n"
    "\n"
    "Please, enter the equation coefficients:\n";
inline constexpr std::string_view ClosingPrompt =
    "ENTER ESC to terminate the program, any other key for new equation ";

}  // namespace zsolve::testing
