// The POSIX edge in a real terminal: the console driver runs in a tmux pane (80x25, a tmux
// server of its own) under an interactive bash; keys go in with send-keys, the screen comes
// back with capture-pane, and "stty -g" in the pane shows the terminal given back at each end.
// Also the driver with pipes for input and output, where no terminal is involved at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_system.hpp"

namespace zsolve {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr auto Patience = std::chrono::seconds(10);

struct Finished {
  int status = -1;  // as waitpid reports it
  std::string output;
};

// Runs a program with the given bytes as its standard input; its standard output (and error)
// is collected. Killed, and reported as not finished, if it runs past the patience.
bool RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                  Finished& finished, const std::vector<std::string>& environment = {}) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  static_cast<void>(signal(SIGPIPE, SIG_IGN));  // it cannot fail for SIGPIPE
  // A program whose input is redirected from elsewhere may have closed the pipe already.
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0 && errno != EPIPE) {
    return false;
  }
  close(in[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto deadline = steady_clock::now() + Patience;
  for (;;) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
      finished.output.append(buffer, static_cast<std::size_t>(n));
    if (waitpid(child, &finished.status, WNOHANG) == child) break;
    if (steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &finished.status, 0);
      close(out[0]);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    finished.output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  return true;
}

// The driver as shell text. With ZSOLVE_TEST_PRELOAD naming a library (see macos_poll_shim.cpp),
// it is started with that library preloaded. The build tree's paths hold no blank or quote.
std::string Driver() {
  const char* preload = std::getenv("ZSOLVE_TEST_PRELOAD");
  if (preload == nullptr || *preload == '\0') return CONSOLE_DRIVER;
  return std::string("env LD_PRELOAD=") + preload + " " + CONSOLE_DRIVER;
}

bool TmuxMissing() {
  Finished found;
  return !RunWithInput({"tmux", "-V"}, "", found) || !WIFEXITED(found.status) ||
         WEXITSTATUS(found.status) != 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The colours in force where the text starts, in capture-pane -e output: the last SGR before.
std::string RenditionBefore(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.rfind(text);
  if (at == std::string::npos) return "(not shown)";
  const std::size_t sgr = capture.rfind("\x1b[", at);
  if (sgr == std::string::npos) return "(none)";
  return capture.substr(sgr, capture.find('m', sgr) + 1 - sgr);
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = steady_clock::now() + Patience;
  while (!done()) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// One tmux server and one pane running bash, torn down at the end of the test.
class TmuxPane : public ::testing::Test {
 protected:
  void SetUp() override { StartShell("bash --norc --noprofile -i"); }

  void StartShell(const std::string& command) {
    if (TmuxMissing()) {
      const char* require = std::getenv("ZSOLVE_REQUIRE_TMUX");
      if (require != nullptr && std::string(require) == "1") FAIL() << "tmux is required";
      GTEST_SKIP() << "tmux is not installed";
    }
    static int serial = 0;
    socket_ = "zsolve-console-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g default-terminal screen\n";
    const std::string shell =
        "env -u TMUX LANG=C.UTF-8 LC_ALL= PS1='sh> ' HISTFILE=/dev/null " + command;
    ASSERT_TRUE(Tmux({"-f", (dir_ / "tmux.conf").string(), "new-session", "-d", "-x", "80", "-y",
                      "25", "-s", "edge", shell}));
    ASSERT_TRUE(WaitUntil([&] { return Screen().find("sh>") != std::string::npos; }));
    Type("ulimit -c 0; cd " + dir_.string());
    ASSERT_TRUE(WaitFor("sh>", 2));
  }

  void TearDown() override {
    if (!socket_.empty()) Tmux({"kill-server"});
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  bool Tmux(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    Finished finished;
    if (!RunWithInput(args, "", finished)) return false;
    if (output != nullptr) *output = finished.output;
    return WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0;
  }

  std::string Screen(bool colours = false) {
    std::string text;
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "edge"};
    if (colours) args.push_back("-e");
    Tmux(args, &text);
    return text;
  }

  // Keys by tmux name (Enter, Escape, C-c, ...).
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "edge"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void Type(const std::string& text) {
    Tmux({"send-keys", "-t", "edge", "-l", text});
    Keys({"Enter"});
  }

  // Waits until the screen shows the text, at least count times.
  bool WaitFor(const std::string& text, int count = 1) {
    return WaitUntil([&] {
      const std::string screen = Screen();
      int found = 0;
      for (std::size_t at = screen.find(text); at != std::string::npos;
           at = screen.find(text, at + 1)) {
        ++found;
      }
      return found >= count;
    });
  }

  bool WaitForFile(const std::string& name) {
    return WaitUntil([&] { return !ReadFile(dir_ / name).empty(); });
  }

  // The driver under a plain sh that records the settings before and after it and its exit
  // status. Not under the interactive bash itself: bash puts its own settings back when a job
  // ends by a signal or stops, which would hide a console that failed to. The sh keeps running
  // on Ctrl+\ (its trap is a handler, not an ignore, so the driver still gets the default).
  void StartDriver(const std::string& prefix = "") {
    Type("sh -c 'trap : QUIT; stty -g > before; " + prefix + Driver() +
         " pid; echo $? > status; stty -g > after'");
    WaitForDriver();
  }

  void WaitForDriver() {
    ASSERT_TRUE(WaitFor("driver ready"));
    ASSERT_TRUE(WaitForFile("pid"));
    pid_ = std::stoi(ReadFile(dir_ / "pid"));
  }

  // The driver's exit status, and the settings as they were before it.
  void ExpectEndedWith(int status) {
    ASSERT_TRUE(WaitForFile("after")) << Screen();
    EXPECT_EQ(std::stoi(ReadFile(dir_ / "status")), status);
    EXPECT_EQ(ReadFile(dir_ / "after"), ReadFile(dir_ / "before"));
    for (const char* name : {"before", "pid", "status", "after"}) fs::remove(dir_ / name);
  }

  // The pane's terminal settings, read from outside while the driver is stopped.
  std::string SettingsNow() {
    std::string tty;
    Tmux({"display-message", "-p", "-t", "edge", "#{pane_tty}"}, &tty);
    tty.erase(tty.find_last_not_of('\n') + 1);
    Finished stty;
    RunWithInput({"stty", "-g", testing::SttyDeviceOption, tty}, "", stty);
    return stty.output;
  }

  // The driver's state as /proc tells it: R, S, T (stopped), Z (ended, not yet waited for);
  // nothing once the shell has waited for it.
  char State() {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '\0';
  }
  bool IsStopped() { return State() == 'T'; }
  bool IsGone() {
    const char state = State();
    return state == '\0' || state == 'Z';
  }

  std::string socket_;
  fs::path dir_;
  pid_t pid_ = 0;
};

TEST_F(TmuxPane, DrawsColoursWrapsAndReadsRawKeys) {
  StartDriver();
  Type("size");
  ASSERT_TRUE(WaitFor("80x25"));
  Type("colours");
  ASSERT_TRUE(WaitFor("greyyellowgreen"));
  const std::string coloured = Screen(true);
  // tmux tells no background (nor does COLORFGBG here): the accents are the terminal's own
  // foreground in bold, which reads on whatever background the pane has.
  EXPECT_NE(coloured.find("grey\x1b[1myellowgreen"), std::string::npos) << coloured;
  EXPECT_EQ(RenditionBefore(coloured, "grey"), "(none)") << "grey is the terminal's own";
  EXPECT_EQ(RenditionBefore(coloured, "driver ready"), "(none)");
  Type("wrap");
  ASSERT_TRUE(WaitFor("after"));
  const std::string screen = Screen();
  EXPECT_NE(screen.find(std::string(80, '#') + "\n\nafter\n"), std::string::npos) << screen;
  // Typed keys are the console's own: the terminal neither echoes nor edits nor signals.
  Tmux({"send-keys", "-t", "edge", "-l", "12"});
  Keys({"Left", "BSpace", "Home", "9", "End", "C-c", "Enter"});
  ASSERT_TRUE(WaitFor("[92?]")) << Screen();
  Type("keys");
  Keys({"C-c", "C-z", "C-s", "Up"});
  ASSERT_TRUE(WaitFor("codes 0 72")) << Screen();
  const std::string keys = Screen();
  EXPECT_NE(keys.find("codes 3\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("codes 26\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("codes 19\n"), std::string::npos) << keys;
  Keys({"Escape"});
  ExpectEndedWith(0);
}

TEST_F(TmuxPane, GivenBackAfterEscape) {
  StartDriver();
  Type("colours");
  Type("keys");
  ASSERT_TRUE(WaitFor("key?"));
  Keys({"Escape"});
  ExpectEndedWith(0);
}

TEST_F(TmuxPane, GivenBackOnTheBreakKey) {
  StartDriver();
  Type("colours");
  ASSERT_TRUE(WaitFor("greyyellowgreen"));
  Keys({"C-\\"});
  ExpectEndedWith(128 + SIGQUIT);
}

TEST_F(TmuxPane, GivenBackOnACrash) {
  StartDriver();
  Type("colours");
  Type("segv");
  ExpectEndedWith(128 + SIGSEGV);
}

TEST_F(TmuxPane, GivenBackOnAbort) {
  StartDriver();
  Type("abort");
  ExpectEndedWith(128 + SIGABRT);
}

TEST_F(TmuxPane, GivenBackOnSignalsFromOutside) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    StartDriver();
    Type("colours");
    ASSERT_TRUE(WaitFor("greyyellowgreen"));
    kill(pid_, signal);
    ExpectEndedWith(128 + signal);
    Type("clear");  // the next run starts on a clean screen
    ASSERT_TRUE(WaitUntil([&] { return Screen().find("driver ready") == std::string::npos; }));
  }
}

// SIGTSTP from outside: the terminal is given back while stopped; on SIGCONT raw mode is back
// (Ctrl+c is a key again) and so are the colours in force.
TEST_F(TmuxPane, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  if (!testing::HasProc()) GTEST_SKIP() << testing::NoProc;
  StartDriver();
  Type("colours");  // leaves light green in force
  ASSERT_TRUE(WaitFor("greyyellowgreen"));
  kill(pid_, SIGTSTP);
  ASSERT_TRUE(WaitUntil([&] { return IsStopped(); }));
  EXPECT_EQ(SettingsNow(), ReadFile(dir_ / "before"));
  kill(pid_, SIGCONT);
  ASSERT_TRUE(WaitUntil([&] { return !IsStopped(); }));
  Tmux({"send-keys", "-t", "edge", "-l", "after"});
  ASSERT_TRUE(WaitFor("after"));
  EXPECT_EQ(RenditionBefore(Screen(true), "after"), "\x1b[1m") << Screen(true);
  Keys({"Enter"});
  Type("keys");
  ASSERT_TRUE(WaitFor("key?"));
  Keys({"C-c"});
  ASSERT_TRUE(WaitFor("codes 3")) << Screen();
  Keys({"C-z"});
  ASSERT_TRUE(WaitFor("codes 26")) << Screen();
  Keys({"Escape"});
  ExpectEndedWith(0);
}

// The same as a job of an interactive shell: stopped, then brought back with fg.
TEST_F(TmuxPane, RawModeIsBackAfterFg) {
  Type("stty -g > before");
  ASSERT_TRUE(WaitForFile("before"));
  Type(Driver() + " pid");
  WaitForDriver();
  kill(pid_, SIGTSTP);
  ASSERT_TRUE(WaitFor("Stopped")) << Screen();
  Type("clear; fg");
  ASSERT_TRUE(WaitUntil([&] { return Screen().find("Stopped") == std::string::npos; }));
  Type("keys");
  ASSERT_TRUE(WaitFor("key?"));
  Keys({"C-c"});
  ASSERT_TRUE(WaitFor("codes 3")) << Screen();
  Keys({"Escape"});
  ASSERT_TRUE(WaitFor("codes 27")) << Screen();
  Type("echo $? > status; stty -g > after");
  ExpectEndedWith(0);
}

// A job started in the background stops as it takes the terminal. bash's kill sends the signal
// and then SIGCONT: the job ends by that signal, which bash reports, and the shell's terminal is
// left as it was.
TEST_F(TmuxPane, KillEndsABackgroundJob) {
  for (const auto& [kill, report] : {std::pair{"kill", "Terminated"}, {"kill -HUP", "Hangup"}}) {
    Type("clear; stty -g > before; " + Driver() + " pid &");
    ASSERT_TRUE(WaitForFile("pid"));
    pid_ = std::stoi(ReadFile(dir_ / "pid"));
    ASSERT_TRUE(WaitUntil([&] { return IsStopped(); }));
    Type(std::string(kill) + " %1");
    EXPECT_TRUE(WaitUntil([&] { return IsGone(); })) << "state " << State() << "\n" << Screen();
    Type("jobs; stty -g > after");
    ASSERT_TRUE(WaitForFile("after"));
    EXPECT_NE(Screen().find(report), std::string::npos) << Screen();
    EXPECT_EQ(ReadFile(dir_ / "after"), ReadFile(dir_ / "before"));
    for (const char* name : {"before", "pid", "after"}) fs::remove(dir_ / name);
  }
}

// The pane under dash with job control, which reads its commands with no line editor: it takes
// the terminal as a job leaves it, and says "turning off NDELAY mode" when a job has left its
// input non-blocking.
class DashPane : public TmuxPane {
 protected:
  void SetUp() override { StartShell("dash -i"); }
};

// Seven ending signals at once, at a foreground job, in rising order (the first is then handled
// first), spaced by 0 to 45 us from run to run: each run ends by the first, with the settings
// as before and the input blocking.
TEST_F(DashPane, BurstOfEndingSignalsLeavesTheTerminalAsItWas) {
  constexpr int burst[] = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM};
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Type("clear; stty -g > before; " + Driver() + " pid; echo $? > status; stty -g > after");
    WaitForDriver();
    if (HasFatalFailure()) return;
    for (const int signal : burst) {
      kill(pid_, signal);
      const auto until = steady_clock::now() + std::chrono::microseconds(5 * run);
      while (steady_clock::now() < until) {
      }
    }
    ExpectEndedWith(128 + SIGHUP);
    if (HasFailure()) return;  // a terminal left raw takes no more commands
    ASSERT_EQ(Screen().find("NDELAY"), std::string::npos) << Screen();
  }
}

// Under dash, kill sends the signal alone: a stopped job is ended by kill and then kill -CONT.
TEST_F(DashPane, KillAndContinueEndABackgroundJob) {
  Type("stty -g > before; " + Driver() + " pid &");
  ASSERT_TRUE(WaitForFile("pid"));
  pid_ = std::stoi(ReadFile(dir_ / "pid"));
  ASSERT_TRUE(WaitUntil([&] { return IsStopped(); }));
  Type("kill %1; kill -CONT %1");
  EXPECT_TRUE(WaitUntil([&] { return IsGone(); })) << "state " << State() << "\n" << Screen();
  Type("stty -g > after");
  ASSERT_TRUE(WaitForFile("after"));
  EXPECT_EQ(ReadFile(dir_ / "after"), ReadFile(dir_ / "before"));
}

// A key that sends a UTF-8 sequence is one key in a UTF-8 locale, and a key per byte in the C
// locale.
TEST_F(TmuxPane, LocaleDecidesWhetherUtf8IsOneKey) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    StartDriver(std::string("LC_ALL=") + locale + " ");
    Type("keys");
    ASSERT_TRUE(WaitFor("key?"));
    Tmux({"send-keys", "-t", "edge", "-l", "\xc3\xa9"});
    if (std::string(locale) == "C") {
      ASSERT_TRUE(WaitFor("codes 169")) << Screen();
      EXPECT_NE(Screen().find("codes 195\n"), std::string::npos) << Screen();
    } else {
      ASSERT_TRUE(WaitFor("codes 233")) << Screen();
    }
    Keys({"Escape"});
    ExpectEndedWith(0);
    Type("clear");
    ASSERT_TRUE(WaitUntil([&] { return Screen().find("driver ready") == std::string::npos; }));
  }
}

// A terminal that declares it cannot take escape sequences gets none.
TEST_F(TmuxPane, DumbTerminalGetsPlainOutput) {
  Tmux({"pipe-pane", "-t", "edge", "-o", "cat > " + (dir_ / "bytes").string()});
  StartDriver("TERM=dumb ");
  Type("colours");
  Type("clear");
  Type("keys");
  ASSERT_TRUE(WaitFor("key?"));
  Keys({"Escape"});
  ExpectEndedWith(0);
  Tmux({"pipe-pane", "-t", "edge"});
  const std::string bytes = ReadFile(dir_ / "bytes");
  const std::size_t start = bytes.find("driver ready");
  const std::size_t end = bytes.find("codes 27");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(bytes.substr(start, end - start).find('\x1b'), std::string::npos) << bytes;
  // The line end is "\n", which the terminal shows as a new line.
  EXPECT_NE(Screen().find("\n[colours]\ngreyyellowgreen\n"), std::string::npos) << Screen();
}

// Input and output pipes: the bytes are the keys, no escape sequence is written, and the end
// of the input ends the program at once with status 0.
TEST(PlainEdge, PipedInputEndsTheRunWithStatusZero) {
  Finished finished;
  const std::string input = std::string("colours\rwrap\n\x1b[Dsize\r\nab\x7f") + "c";
  ASSERT_TRUE(RunWithInput({CONSOLE_DRIVER}, input, finished, {"TERM=xterm"}))
      << "did not end at the end of its input";
  ASSERT_TRUE(WIFEXITED(finished.status));
  EXPECT_EQ(WEXITSTATUS(finished.status), 0);
  EXPECT_EQ(finished.output,
            "driver ready\n> colours\n[colours]\ngreyyellowgreen\n> wrap\n[wrap]\n" +
                std::string(80, '#') + "\nafter\n> size\n[size]\n80x25\n> ab\b \bc");
}

TEST(PlainEdge, EmptyInputEndsAtOnce) {
  Finished finished;
  ASSERT_TRUE(RunWithInput({CONSOLE_DRIVER}, "", finished));
  ASSERT_TRUE(WIFEXITED(finished.status));
  EXPECT_EQ(WEXITSTATUS(finished.status), 0);
  EXPECT_EQ(finished.output, "driver ready\n> ");
}

// The pid of the one child of a process, 0 while it has none.
pid_t ChildOf(pid_t parent) {
  const std::string id = std::to_string(parent);
  const std::string children = ReadFile("/proc/" + id + "/task/" + id + "/children");
  return children.empty() ? 0 : std::stoi(children);
}

// The process has a handler for SIGTERM (SigCgt in /proc).
bool CatchesSigterm(pid_t pid) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
  return ((caught >> (SIGTERM - 1)) & 1) != 0;
}

// The first process of a PID namespace, as a container starts zsolve, is not handed a signal
// that it has no handler for: the handler's own ending by the signal cannot happen there, and
// the run ends with the status a shell gives that signal instead of going on. Skipped where
// PID namespaces cannot be made (unprivileged).
TEST(PlainEdge, EndsOnASignalAsTheFirstProcessOfItsNamespace) {
  Finished tried;
  if (!RunWithInput({"unshare", "--pid", "--fork", "true"}, "", tried) ||
      !WIFEXITED(tried.status) || WEXITSTATUS(tried.status) != 0) {
    GTEST_SKIP() << "no PID namespace can be made here";
  }
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const pid_t unshare = fork();
  ASSERT_GE(unshare, 0);
  if (unshare == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(in[0], 0);
    dup2(null, 1);
    dup2(null, 2);
    close(in[0]), close(in[1]), close(null);
    execlp("unshare", "unshare", "--pid", "--fork", CONSOLE_DRIVER, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  pid_t driver = 0;
  EXPECT_TRUE(WaitUntil([&] {
    driver = ChildOf(unshare);
    return driver != 0 && CatchesSigterm(driver);
  }));
  if (driver != 0) kill(driver, SIGTERM);
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(unshare, &status, WNOHANG) == unshare; });
  close(in[1]);
  if (!ended) {
    kill(unshare, SIGKILL);
    if (driver != 0) kill(driver, SIGKILL);
    waitpid(unshare, &status, 0);
  }
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// An input that cannot be read or an output that cannot be written is no end of the input: the
// run ends at once with status 1 and one line on standard error saying why.
TEST(PlainEdge, InputOrOutputThatFailsEndsTheRunWithStatusOne) {
  struct Case {
    const char* redirection;  // of the driver's standard input or output
    std::string output;       // its standard output, if still the pipe, then its standard error
  };
  const auto failure = [](const char* what, int error) {
    return std::string("zsolve: ") + what + ": " + std::strerror(error) + "\n";
  };
  const Case cases[] = {
      {"< /tmp", "driver ready\n> " + failure("read error", EISDIR)},
      {"0> /dev/null", "driver ready\n> " + failure("read error", EBADF)},
      {"> /dev/full", failure("write error", ENOSPC)},
      {">&-", failure("write error", EBADF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirection);
    if (std::string_view(c.redirection) == "> /dev/full" && !testing::HasDevFull()) {
      std::cout << testing::NoDevFull << "\n";
      continue;
    }
    Finished finished;
    ASSERT_TRUE(
        RunWithInput({"sh", "-c", std::string("exec ") + CONSOLE_DRIVER + " " + c.redirection},
                     "colours\n", finished))
        << "did not end";
    ASSERT_TRUE(WIFEXITED(finished.status));
    EXPECT_EQ(WEXITSTATUS(finished.status), 1);
    EXPECT_EQ(finished.output, c.output);
  }
}

}  // namespace
}  // namespace zsolve
