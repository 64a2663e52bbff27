// Raw mode: the terminal's settings taken at start and given back at every end, and taken
// again after a stop.
#include <termios.h>
#include <unistd.h>

#include "console/posix/terminal_edge.hpp"
#include "console/terminal_escapes.hpp"

namespace zsolve::posix_edge {

namespace {

volatile sig_atomic_t continued = 0;  // stopped and continued since the last read

}  // namespace

TerminalEdge edge;
volatile sig_atomic_t givenBack = 0;

// Async-signal-safe: tcsetattr and write only. An output that cannot take the reset any more
// has nothing left to show.
void GiveTerminalBack() {
  if (edge.sendsEscapes)
    WriteAll(STDOUT_FILENO, ResetColoursEscape.data(), ResetColoursEscape.size());
  if (edge.rawTaken) tcsetattr(STDIN_FILENO, TCSANOW, &edge.found);
}

// Raw mode again after the terminal was given back for a stop. Its colours were reset then:
// the core is told to send them again before it draws.
void TakeTerminalAgain() {
  if (!givenBack && edge.rawTaken) tcsetattr(STDIN_FILENO, TCSANOW, &edge.raw);
  continued = 1;
}

void GiveTerminalBackOnce() {
  if (givenBack) return;
  givenBack = 1;
  GiveTerminalBack();
}

// Keys arrive at once and unechoed; Ctrl+c and Ctrl+z are keys (3 and 26). Ctrl+\ stays the
// break key: SIGQUIT, which gives the terminal back and ends the process. Output processing
// stays on for plain output, whose line end is "\n" alone; a terminal that takes escape
// sequences gets CR and LF as the console wrote them.
termios RawSettings(termios settings, bool plainOutput) {
  settings.c_iflag &=
      ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  if (!plainOutput) settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cflag |= CS8;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  settings.c_lflag |= ISIG;
  const cc_t disabled = static_cast<cc_t>(fpathconf(STDIN_FILENO, _PC_VDISABLE));
  settings.c_cc[VINTR] = disabled;
  settings.c_cc[VSUSP] = disabled;
  settings.c_cc[VQUIT] = 28;  // Ctrl+backslash
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

bool ColoursReset() {
  if (!continued) return false;
  continued = 0;
  return true;
}

}  // namespace zsolve::posix_edge
