// The POSIX platform edge: the process's standard input and output as the console.
#pragma once

#include "console/console.hpp"

namespace zsolve {

// Takes raw mode (when input is a terminal), measures the screen, installs the signal handlers
// that give the terminal back at every end. The console lives until the process ends.
Console& OpenTerminalConsole();
// Flushes the output and puts the terminal back as it was found; safe to call twice.
void CloseTerminalConsole();

}  // namespace zsolve
