// Entry point of zsolve: the command line is checked, the console is opened, the loop runs until
// ESC, the console is closed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/edge.hpp"
#include "main/command_line.hpp"
#include "main/main_loop.hpp"

namespace {

// The text on standard output, flushed and closed as the standard tools do it: a full disk or a
// closed descriptor shows only at the flush or the close. False, with errno saying why, when
// any of it failed.
bool PrintAndClose(const std::string& text) {
  errno = 0;
  const bool written =
      std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  const int error = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (written) return closed;
  errno = error != 0 ? error : EIO;  // a stream that failed without saying why
  return false;
}

// Standard error is unbuffered: the line is written by fputs itself. When it cannot be written
// either, the exit status alone tells.
void Complain(const std::string& text) {
  static_cast<void>(std::fputs(text.c_str(), stderr));
}

int ReportWriteError(int error) {
  Complain(std::string("zsolve: write error: ") + std::strerror(error) + "\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const zsolve::CommandLine command = zsolve::ReadCommandLine(argc, argv);
  if (!command.run) {
    if (command.status != 0) {
      Complain(command.message);
      return command.status;
    }
    return PrintAndClose(command.message) ? 0 : ReportWriteError(errno);
  }
  zsolve::MainLoop(zsolve::OpenConsole());
  zsolve::CloseConsole();
  return 0;
}
