// The body of the program: one screen per equation until ESC at the closing prompt.
#pragma once

#include "console/console.hpp"

namespace zsolve {

// Returns after ESC at the closing prompt.
void MainLoop(Console& console);

}  // namespace zsolve
