// The signal handlers: an ending signal gives the terminal back and ends the process as that
// signal would; a stop gives it back until the process is continued.
#include <signal.h>

#include <cerrno>

#include "console/posix/terminal_edge.hpp"

namespace zsolve::posix_edge {

namespace {

volatile sig_atomic_t resumed = 0;  // SIGCONT came after the last stop was asked for

void EndOnSignal(int signal) {
  GiveTerminalBackOnce(ResetWrite::NowOrNever);
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigaction(signal, &usual, nullptr);
  // Delivered when the handler returns (the signal is blocked until then): the process ends
  // with the status that signal usually gives. A handler has no one to tell of a failure.
  static_cast<void>(raise(signal));
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;  // ignored by whoever started us: left so
  sigaction(signal, &action, nullptr);
}

// Handlers that return keep errno as it was: the code they interrupted may be about to read it.
void StopOnSignal(int signal) {
  const int savedErrno = errno;
  if (!givenBack) GiveTerminalBack(ResetWrite::NowOrNever);
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigaction(signal, &usual, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  resumed = 0;
  // Stops here until SIGCONT, whose handler takes the terminal again. The kernel drops the stop
  // of an orphaned process group (zsolve as a window's own command, or under setsid): then
  // raise returns with no SIGCONT, and the terminal is taken again here.
  static_cast<void>(raise(signal));
  Install(signal, StopOnSignal);
  if (!resumed) TakeTerminalAgain();
  errno = savedErrno;
}

void ContinueOnSignal(int) {
  const int savedErrno = errno;
  TakeTerminalAgain();
  resumed = 1;
  errno = savedErrno;
}

// A handler for a fault needs a stack of its own when the fault is a full stack.
void InstallSignalStack() {
  static char stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  sigaltstack(&alternate, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  InstallSignalStack();
  constexpr int ending[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                            SIGILL,  SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ};
  for (const int signal : ending) Install(signal, EndOnSignal);
  Install(SIGTSTP, StopOnSignal);
  Install(SIGCONT, ContinueOnSignal);
}

}  // namespace zsolve::posix_edge
