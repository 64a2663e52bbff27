// The signal handlers: an ending signal gives the terminal back and ends the process as that
// signal would; a stop gives it back until the process is continued. Each handler runs with
// every signal blocked, so that no second signal cuts it short, whatever comes and in what
// order: the terminal is always given back whole, and the process ends by the signal handled
// first.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/posix/terminal_edge.hpp"

namespace zsolve::posix_edge {

namespace {

void SetDefault(int signal) {
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigaction(signal, &usual, nullptr);
}

sigset_t Only(int signal) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  return one;
}

// The signal is raised while blocked and then unblocked alone: it ends the process there,
// before any other pending signal is handed over. The first process of a PID namespace (a
// container's) is not handed a signal it has no handler for: there it ends with the status a
// shell gives an end by that signal. A handler has no one to tell of a failure.
void EndOnSignal(int signal) {
  GiveTerminalBackOnce(ResetWrite::NowOrNever);
  SetDefault(signal);
  static_cast<void>(raise(signal));
  const sigset_t one = Only(signal);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  _exit(128 + signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;  // ignored by whoever started us: left so
  sigaction(signal, &action, nullptr);
}

// Handlers that return keep errno as it was: the code they interrupted may be about to read it.
// The stop signal alone is unblocked for the stop: signals that come while stopped wait until
// the terminal has been taken again and the handler has returned. The kernel drops the stop of
// an orphaned process group (zsolve as a window's own command, or under setsid): then raise
// returns at once, and the terminal is taken again all the same.
void StopOnSignal(int signal) {
  const int savedErrno = errno;
  GiveTerminalBackForNow();
  SetDefault(signal);
  static_cast<void>(raise(signal));
  const sigset_t one = Only(signal);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &one, nullptr);
  Install(signal, StopOnSignal);
  TakeTerminalAgain();
  errno = savedErrno;
}

// Also after a stop that no handler saw (SIGSTOP).
void ContinueOnSignal(int) {
  const int savedErrno = errno;
  TakeTerminalAgain();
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

// SIGTTIN and SIGTTOU are stops as SIGTSTP is: from outside, or when zsolve reads or takes the
// terminal from the background.
void InstallSignalHandlers() {
  InstallSignalStack();
  constexpr int ending[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                            SIGILL,  SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ};
  for (const int signal : ending) Install(signal, EndOnSignal);
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) Install(signal, StopOnSignal);
  Install(SIGCONT, ContinueOnSignal);
}

}  // namespace zsolve::posix_edge
