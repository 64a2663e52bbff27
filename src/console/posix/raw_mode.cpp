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

// Set when the terminal is taken again after a stop, each until its reader asks.
volatile sig_atomic_t screenLost = 0;    // the core draws the whole screen again
volatile sig_atomic_t readCutShort = 0;  // a read without a time limit returns, so that it does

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

// Another process group has the terminal: zsolve is a job in the background, and the settings
// and colours are the foreground's (a shell's line editor, say). Changing them would spoil
// theirs, and stop zsolve with SIGTTOU. A descriptor that is not the controlling terminal has
// no such owner. Async-signal-safe.
bool HeldByAnotherGroup(int fd) {
  const pid_t owner = tcgetpgrp(fd);
  return owner > 0 && owner != getpgrp();
}

void ResetColours(ResetWrite write) {
  if (!edge.sendsEscapes || HeldByAnotherGroup(STDOUT_FILENO)) return;
  const std::string_view reset = ResetColoursEscape;
  if (write == ResetWrite::Waiting) {
    WriteAll(STDOUT_FILENO, reset.data(), reset.size());
  } else {
    WriteNowOrNever(STDOUT_FILENO, reset.data(), reset.size());
  }
}

// TCSANOW: the settings are back at once, without waiting for the output to drain.
void RestoreSettings() {
  if (edge.rawTaken && !HeldByAnotherGroup(STDIN_FILENO)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &edge.found);
  }
}

}  // namespace

TerminalEdge edge;
volatile sig_atomic_t givenBack = 0;

// The reset that waits is written with the signals free, so that a signal still ends a run
// whose terminal has stopped reading (its handler then gives the terminal back itself). The
// rest is done with every signal blocked, as in a handler: whichever signal comes, it finds
// the terminal either not yet given back or given back whole.
void GiveTerminalBackOnce(ResetWrite write) {
  if (givenBack) return;
  if (write == ResetWrite::Waiting) ResetColours(write);
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  if (!givenBack) {
    givenBack = 1;
    if (write == ResetWrite::NowOrNever) ResetColours(write);
    RestoreSettings();
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// From a handler, with every signal blocked: write, fcntl, tcgetpgrp and tcsetattr only.
void GiveTerminalBackForNow() {
  if (givenBack) return;
  ResetColours(ResetWrite::NowOrNever);
  RestoreSettings();
}

// Raw mode again after a stop, when zsolve's group has the terminal; in the background it is
// taken when zsolve next reads or draws, which stops it until it is brought to the foreground.
// Its colours were reset, and the screen may have been drawn over: the core draws it again.
void TakeTerminalAgain() {
  if (givenBack) return;
  if (edge.rawTaken && !HeldByAnotherGroup(STDIN_FILENO)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &edge.raw);
  }
  screenLost = 1;
  readCutShort = 1;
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

// Asked outside the handlers: a stop and continue between the test and the clearing asks for
// what follows anyway.
bool ScreenTakenAgain() {
  if (!screenLost) return false;
  screenLost = 0;
  return true;
}

bool ReadCutShort() {
  if (!readCutShort) return false;
  readCutShort = 0;
  return true;
}

}  // namespace zsolve::posix_edge
