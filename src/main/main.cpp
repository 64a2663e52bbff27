// Entry point of zsolve: the command line is checked, the console is opened, the loop runs until
// ESC, the console is closed.
#include <cstdio>

#include "console/edge.hpp"
#include "main/command_line.hpp"
#include "main/main_loop.hpp"

int main(int argc, char** argv) {
  const zsolve::CommandLine command = zsolve::ReadCommandLine(argc, argv);
  if (!command.run) {
    std::FILE* stream = command.status == 0 ? stdout : stderr;
    std::fputs(command.message.c_str(), stream);
    std::fflush(stream);
    return command.status;
  }
  zsolve::MainLoop(zsolve::OpenConsole());
  zsolve::CloseConsole();
  return 0;
}
