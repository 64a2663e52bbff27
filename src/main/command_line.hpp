// What the command line asks for: the program itself, its usage text, its version, or nothing
// it understands. Decided before anything is drawn.
#pragma once

#include <string>

namespace zsolve {

struct CommandLine {
  bool run = true;      // no arguments: the program does its work
  int status = 0;       // exit status when not run
  std::string message;  // printed when not run: on stdout when status is 0, else on stderr
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace zsolve
