// The platform edge: the process's own terminal or console behind the six operations. Each
// platform implements these once, in posix/, windows/ or browser/; nothing above them knows which.
#pragma once

#include "console/console.hpp"

namespace zsolve {

// Takes the console for the run (raw key input where there is a keyboard), measures the screen,
// and arranges for the console to be given back at every end, signals included. The console
// lives until the process ends.
Console& OpenConsole();
// Flushes the output and gives the console back as it was found; safe to call twice.
void CloseConsole();

}  // namespace zsolve
