// A small program of the console alone, for the tests in a real terminal: it reads lines and
// runs the command each names, through the six operations and the POSIX edge.
//   colours  draws "grey", "yellow" and "green" in those colours
//   wrap     a line as wide as the screen, then a line end, then "after"
//   size     the screen area as measured at start
//   clear    ClearScreen
//   keys     the codes of each key until ESC, which closes the console and ends with status 0
//   flood    lines without end, each written out at once, for a terminal that stops reading
//   segv, abort   the process faults
// Every line read is shown back in brackets. argv[1], when given, is a file for the pid.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/edge.hpp"

namespace {

using namespace zsolve;

void WritePid(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  // A pid that cannot be written leaves the test waiting for it, which then fails.
  static_cast<void>(std::fprintf(file, "%d\n", static_cast<int>(getpid())));
  static_cast<void>(std::fclose(file));
}

// Light grey is the terminal's own foreground: green, last, is a colour left in force.
void ShowColours(Console& console) {
  SetTextColor(console, LightGray);
  WriteText(console, "grey");
  SetTextColor(console, Yellow);
  WriteText(console, "yellow");
  SetTextColor(console, LightGreen);
  WriteLine(console, "green");
}

[[noreturn]] void ShowKeysUntilEscape(Console& console) {
  for (;;) {
    WriteText(console, "key? ");
    const std::uint8_t key = ReadKey(console);
    WriteText(console, "codes ", std::to_string(key));
    if (key == 0) WriteText(console, " ", std::to_string(ReadKey(console)));
    WriteLine(console, "");
    if (key == 27) {
      CloseConsole();
      std::exit(0);
    }
  }
}

void RunCommand(Console& console, const std::string& command) {
  if (command == "colours") ShowColours(console);
  if (command == "wrap") {
    WriteLine(console, std::string(static_cast<std::size_t>(console.setup.width), '#'));
    WriteLine(console, "after");
  }
  if (command == "size") {
    WriteText(console, std::to_string(console.setup.width), "x");
    WriteLine(console, std::to_string(console.setup.height));
  }
  if (command == "clear") ClearScreen(console);
  if (command == "keys") ShowKeysUntilEscape(console);
  if (command == "flood") {
    for (;;) {
      WriteLine(console, "flood");
      FlushOutput(console);
    }
  }
  if (command == "segv") static_cast<void>(raise(SIGSEGV));  // the test sees whether it ended so
  if (command == "abort") std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) WritePid(argv[1]);
  Console& console = OpenConsole();
  WriteLine(console, "driver ready");
  for (;;) {
    WriteText(console, "> ");
    const std::string line = ReadLine(console);
    WriteText(console, "[", line);
    WriteLine(console, "]");
    RunCommand(console, line);
  }
}
