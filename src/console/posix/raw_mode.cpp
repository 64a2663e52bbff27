// Raw mode: the terminal's settings taken at start and given back at every end, and taken
// again after a stop.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/output/terminal_escapes.hpp"
#include "console/posix/terminal_edge.hpp"

namespace zsolve::posix_edge {

namespace {

volatile sig_atomic_t continued = 0;  // stopped and continued since the last read

// Async-signal-safe: the bytes go only as far as the terminal takes them at once: all of them
// while it reads, none once its buffer is full (a buffer a few bytes short of full takes part).
// The descriptor is shared with whoever else has the terminal open, so it is non-blocking for
// this one write alone. A select() for room, then a blocking write, could still block: a
// terminal reports room for one byte as room.
void WriteNowOrNever(int fd, const char* bytes, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return;
  while (write(fd, bytes, size) < 0 && errno == EINTR) {
  }
  fcntl(fd, F_SETFL, flags);
}

}  // namespace

TerminalEdge edge;
volatile sig_atomic_t givenBack = 0;

// Async-signal-safe with NowOrNever: write, fcntl and tcsetattr only. An output that cannot
// take the reset any more has nothing left to show. TCSANOW: the settings are back at once,
// without waiting for the output to drain.
void GiveTerminalBack(ResetWrite write) {
  const std::string_view reset = ResetColoursEscape;
  if (edge.sendsEscapes && write == ResetWrite::Waiting) {
    WriteAll(STDOUT_FILENO, reset.data(), reset.size());
  } else if (edge.sendsEscapes) {
    WriteNowOrNever(STDOUT_FILENO, reset.data(), reset.size());
  }
  if (edge.rawTaken) tcsetattr(STDIN_FILENO, TCSANOW, &edge.found);
}

// Raw mode again after the terminal was given back for a stop. Its colours were reset then:
// the core is told to send them again before it draws.
void TakeTerminalAgain() {
  if (!givenBack && edge.rawTaken) tcsetattr(STDIN_FILENO, TCSANOW, &edge.raw);
  continued = 1;
}

void GiveTerminalBackOnce(ResetWrite write) {
  if (givenBack) return;
  givenBack = 1;
  GiveTerminalBack(write);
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
#if defined(VDSUSP)
  settings.c_cc[VDSUSP] = disabled;  // the BSDs' delayed stop, Ctrl+Y, which clears an entry
#endif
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
