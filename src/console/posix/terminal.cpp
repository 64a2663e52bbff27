// The POSIX edge: standard input and output as the console. It opens the console, measures the
// screen, reads with a time limit and writes whole buffers; raw mode, the signals, the locale
// and the start-up query are rooms beside it. Nothing here decides what a byte means.
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_state.hpp"
#include "console/edge.hpp"
#include "console/posix/terminal_edge.hpp"

namespace zsolve::posix_edge {

namespace {

Console& TheConsole() {
  static Console console;
  return console;
}

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;  // none: no time limit

enum class Wanted { Reading, Writing };

Deadline DeadlineIn(int timeoutMs) {
  if (timeoutMs < 0) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Whether the descriptor can be read (or written) before the deadline. select(), not poll():
// macOS's poll takes no terminals, and answers at once with POLLNVAL, while select() waits on a
// terminal on every POSIX system. A signal does not start the wait again: it goes on for the
// time that is left, by the monotonic clock. A descriptor that select() cannot wait on counts
// as ready: the read or write that follows says what is wrong with it.
bool ReadyBefore(int fd, Wanted wanted, Deadline deadline) {
  for (;;) {
    fd_set descriptors;
    FD_ZERO(&descriptors);
    FD_SET(fd, &descriptors);
    timeval left{};
    if (deadline) {
      const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(
          std::max(*deadline - Clock::now(), Clock::duration::zero()));
      left.tv_sec = static_cast<decltype(left.tv_sec)>(micro.count() / 1000000);
      left.tv_usec = static_cast<decltype(left.tv_usec)>(micro.count() % 1000000);
    }
    fd_set* const reading = wanted == Wanted::Reading ? &descriptors : nullptr;
    fd_set* const writing = wanted == Wanted::Writing ? &descriptors : nullptr;
    const int ready = select(fd + 1, reading, writing, nullptr, deadline ? &left : nullptr);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return true;
  }
}

bool Transient(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

void MeasureScreen(ConsoleSetup& setup) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    return;
  }
  if (size.ws_col > 0 && size.ws_row > 0) {
    setup.width = size.ws_col;
    setup.height = size.ws_row;
  }
}

bool TerminalTakesEscapes() {
  const std::string_view term = Environment("TERM");
  return isatty(STDOUT_FILENO) && !term.empty() && term != "dumb";
}

ConsoleSetup FindSetup() {
  ConsoleSetup setup;
  MeasureScreen(setup);
  setup.plainOutput = !TerminalTakesEscapes();
  setup.plainInput = !isatty(STDIN_FILENO);
  setup.utf8Input = LocaleIsUtf8();
  setup.terminalFamily = TerminalFamilyOf(Environment("TERM"));
  return setup;
}

// A lasting failure of the output or the input: the terminal is given back as at ESC, one line
// on standard error says why (when it can be written), and the run ends with status 1.
[[noreturn]] void EndOnFailure(const char* what, int error) {
  GiveTerminalBackOnce(ResetWrite::Waiting);
  const std::string line = std::string("zsolve: ") + what + ": " + std::strerror(error) + "\n";
  WriteAll(STDERR_FILENO, line.data(), line.size());
  std::exit(1);
}

// An output that cannot be written ends the run: nothing more could be shown. A closed pipe
// with SIGPIPE at its default raises that signal first, which ends the run as a signal does.
void WriteOutput(std::string_view bytes) {
  if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) EndOnFailure("write error", errno);
}

[[noreturn]] void EndOfInput() {
  CloseConsole();
  std::exit(0);
}

}  // namespace

// False, with errno saying why, when the bytes cannot all be written. An interrupted write is
// tried again, and output left non-blocking by whoever started us is waited for.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && Transient(errno)) {
      if (errno != EINTR) ReadyBefore(fd, Wanted::Writing, std::nullopt);
      continue;
    }
    if (n < 0) return false;
    if (n == 0) {  // a device that takes nothing: no progress would ever be made
      errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The value of an environment variable, empty when it is not set.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// 0 when the time ran out, -1 at the end of the input. Without a time limit it is the read
// alone: one system call per key. An input that cannot be read ends the run.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order ConsoleIo::read is called with
int ReadBytesWithin(unsigned char* buffer, int capacity, int timeoutMs) {
  const Deadline deadline = DeadlineIn(timeoutMs);
  for (;;) {
    if (deadline && !ReadyBefore(STDIN_FILENO, Wanted::Reading, deadline)) return 0;
    const ssize_t n = read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (!Transient(errno)) EndOnFailure("read error", errno);
    // Input left non-blocking by whoever started us.
    if (!deadline) ReadyBefore(STDIN_FILENO, Wanted::Reading, std::nullopt);
  }
}

}  // namespace zsolve::posix_edge

namespace zsolve {

Console& OpenConsole() {
  using namespace posix_edge;
  ConsoleSetup setup = FindSetup();
  edge.sendsEscapes = !setup.plainOutput;
  if (!setup.plainInput && tcgetattr(STDIN_FILENO, &edge.found) == 0) {
    edge.raw = RawSettings(edge.found, setup.plainOutput);
    edge.rawTaken = true;
  }
  InstallSignalHandlers();
  // TCSANOW: keys typed before the start are the first keys read, as at a shell's prompt.
  if (edge.rawTaken) tcsetattr(STDIN_FILENO, TCSANOW, &edge.raw);
  Console& console = TheConsole();
  console =
      MakeConsole(setup, ConsoleIo{ReadBytesWithin, WriteOutput, EndOfInput, ColoursReset, {}});
  FindColours(console);
  return console;
}

void CloseConsole() {
  FlushOutput(posix_edge::TheConsole());
  posix_edge::GiveTerminalBackOnce(posix_edge::ResetWrite::Waiting);
}

}  // namespace zsolve
