// Test-only, preloaded with LD_PRELOAD: poll() on a terminal answers as macOS's poll does on a
// device, at once, with POLLNVAL; poll() on anything else is the real one.
// It defines poll() itself, which the inline poll() of glibc's _FORTIFY_SOURCE would clash with.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

using PollFunction = int (*)(pollfd*, nfds_t, int);

bool IsTerminal(int fd) {
  const int savedErrno = errno;
  const bool terminal = fd >= 0 && isatty(fd) == 1;
  errno = savedErrno;
  return terminal;
}

}  // namespace

// Each terminal is reported as an invalid request and the others as having nothing; the count
// is of the terminals, as it is there.
extern "C" int poll(pollfd* fds, nfds_t count, int timeoutMs) {
  int terminals = 0;
  for (nfds_t i = 0; i < count; ++i) {
    if (IsTerminal(fds[i].fd)) ++terminals;
  }
  if (terminals > 0) {
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = IsTerminal(fds[i].fd) ? POLLNVAL : 0;
    }
    return terminals;
  }
  static const auto real = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
  return real(fds, count, timeoutMs);
}
