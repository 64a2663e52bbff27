// The POSIX edge: standard input and output as the console. It takes raw mode, measures the
// screen, asks the terminal for its background, reads with a time limit, writes whole buffers,
// and gives the terminal back at every end, signals included. Nothing here decides what a byte
// means.
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_state.hpp"
#include "console/edge.hpp"
#include "console/keys/terminal_replies.hpp"
#include "console/terminal_colours.hpp"

namespace zsolve {

namespace {

// Written when the terminal is given back: the terminal's own colours, nothing visible.
constexpr char ResetColours[] = "\x1b[0m";

// Shared with the signal handlers, so only plain values set before they are installed.
struct TerminalEdge {
  termios found{};            // the settings found at start
  termios raw{};              // the settings while running
  bool rawTaken = false;      // input is a terminal and raw mode was taken
  bool sendsEscapes = false;  // output takes escape sequences: colours are put back
};

TerminalEdge edge;
volatile sig_atomic_t givenBack = 0;  // the terminal is back for good: once only
volatile sig_atomic_t continued = 0;  // stopped and continued since the last read
volatile sig_atomic_t resumed = 0;    // SIGCONT came after the last stop was asked for

Console& TheConsole() {
  static Console console;
  return console;
}

// Async-signal-safe, like everything the handlers call.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd wanted{fd, events, 0};
  return poll(&wanted, 1, timeoutMs) > 0;
}

bool Transient(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

// False, with errno saying why, when the bytes cannot all be written. An interrupted write is
// tried again, and output left non-blocking by whoever started us is waited for.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && Transient(errno)) {
      if (errno != EINTR) WaitFor(fd, POLLOUT, -1);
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

// Async-signal-safe: tcsetattr and write only. An output that cannot take the reset any more
// has nothing left to show.
void GiveTerminalBack() {
  if (edge.sendsEscapes) WriteAll(STDOUT_FILENO, ResetColours, sizeof ResetColours - 1);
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

void EndOnSignal(int signal) {
  GiveTerminalBackOnce();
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
  if (!givenBack) GiveTerminalBack();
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

void InstallSignalHandlers() {
  InstallSignalStack();
  constexpr int ending[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                            SIGUSR1, SIGUSR2, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                            SIGILL,  SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ};
  for (const int signal : ending) Install(signal, EndOnSignal);
  Install(SIGTSTP, StopOnSignal);
  Install(SIGCONT, ContinueOnSignal);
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

// The value of an environment variable, empty when it is not set.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool TerminalTakesEscapes() {
  const std::string_view term = Environment("TERM");
  return isatty(STDOUT_FILENO) && !term.empty() && term != "dumb";
}

// The locale the environment names, by the usual precedence.
std::string_view LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (const char c : name) {
    if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower.find("utf8") != std::string::npos;
}

// Whether the keyboard sends UTF-8: said by the locale's name, as a static build cannot load
// locales; otherwise by the codeset of the locale, asked without changing the process's own.
bool LocaleIsUtf8() {
  const std::string_view name = LocaleName();
  if (NamesUtf8(name)) return true;
  const locale_t user = newlocale(LC_CTYPE_MASK, std::string(name).c_str(), locale_t{});
  if (user == locale_t{}) return false;
  const bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, user));
  freelocale(user);
  return utf8;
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
  GiveTerminalBackOnce();
  const std::string line = std::string("zsolve: ") + what + ": " + std::strerror(error) + "\n";
  WriteAll(STDERR_FILENO, line.data(), line.size());
  std::exit(1);
}

// 0 when the time ran out, -1 at the end of the input. Without a time limit it is the read
// alone: one system call per key. An input that cannot be read ends the run.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order ConsoleIo::read is called with
int ReadInput(unsigned char* buffer, int capacity, int timeoutMs) {
  for (;;) {
    if (timeoutMs >= 0) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&input, 1, timeoutMs);
      if (ready < 0 && Transient(errno)) continue;
      if (ready < 0) EndOnFailure("read error", errno);
      if (ready == 0) return 0;
    }
    const ssize_t n = read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (!Transient(errno)) EndOnFailure("read error", errno);
    WaitFor(STDIN_FILENO, POLLIN, timeoutMs);  // input left non-blocking by whoever started us
  }
}

// How long the replies to the start-up queries are awaited at most. Every terminal answers the
// device attributes query at once, so this is spent only on one that does not, or over a link
// slower than this; replies that come later are dropped by the key decoder.
constexpr int ReplyWaitMs = 200;

// Asks the terminal for its background colour and reads until the device attributes are in;
// keys typed meanwhile are kept, in order, for the console to read first.
std::optional<Rgb> AskForBackground(std::string& earlyInput) {
  using Clock = std::chrono::steady_clock;
  WriteAll(STDOUT_FILENO, BackgroundQuery.data(), BackgroundQuery.size());
  ReplyScanner scanner;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ReplyWaitMs);
  while (!scanner.attributesCame) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    unsigned char buffer[256];
    const int count = ReadInput(buffer, static_cast<int>(sizeof buffer), static_cast<int>(left));
    if (count <= 0) break;
    ScanReplies(
        scanner,
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count)),
        earlyInput);
  }
  EndReplies(scanner, earlyInput);
  return scanner.background;
}

// What the terminal and the environment tell of its colours. The query needs raw mode: its
// replies come unechoed and at once.
void FindColours(ConsoleSetup& setup) {
  if (setup.plainOutput) return;
  TerminalFacts facts;
  facts.colourFgBg = Environment("COLORFGBG");
  facts.term = Environment("TERM");
  facts.noColour = Environment("NO_COLOR");
  if (edge.rawTaken && AsksForBackground(facts.term, facts.noColour)) {
    facts.reportedBackground = AskForBackground(setup.earlyInput);
  }
  setup.terminalColours = FindTerminalColours(facts);
}

bool ColoursReset() {
  if (!continued) return false;
  continued = 0;
  return true;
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

Console& OpenConsole() {
  ConsoleSetup setup = FindSetup();
  edge.sendsEscapes = !setup.plainOutput;
  if (!setup.plainInput && tcgetattr(STDIN_FILENO, &edge.found) == 0) {
    edge.raw = RawSettings(edge.found, setup.plainOutput);
    edge.rawTaken = true;
  }
  InstallSignalHandlers();
  if (edge.rawTaken) tcsetattr(STDIN_FILENO, TCSAFLUSH, &edge.raw);
  FindColours(setup);
  Console& console = TheConsole();
  console = MakeConsole(setup, ConsoleIo{ReadInput, WriteOutput, EndOfInput, ColoursReset, {}});
  return console;
}

void CloseConsole() {
  FlushOutput(TheConsole());
  GiveTerminalBackOnce();
}

}  // namespace zsolve
