// The POSIX edge under signals, in a pseudo-terminal: a storm of signals does not stretch a timed
// wait, and an ending signal ends the driver at once even when the terminal has stopped reading,
// with the signal's status and the terminal's settings given back. As a job under a shell: a
// burst of ending signals, a background job killed, stops from outside, and the screen drawn
// again after a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "pty_terminal.hpp"
#include "screen_model.hpp"

namespace zsolve {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view Query = "\x1b]11;?\x1b\\\x1b[c";
constexpr std::string_view AttributesReply = "\x1b[?62;22c";

// Far more than the scheduling of a busy machine adds to a wait, and far less than the storm
// lasts: a wait that starts again at each signal ends only with the storm.
constexpr milliseconds Margin{800};
constexpr milliseconds StormLength{3000};
constexpr milliseconds StormGap{20};

milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// The text without its control sequences (CSI): a driver that has been continued sends its
// colours again before it next draws.
std::string WithoutControlSequences(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") != 0) {
      plain += text[i];
      continue;
    }
    i += 2;
    while (i < text.size() && (text[i] < '@' || text[i] > '~')) ++i;  // up to the final byte
  }
  return plain;
}

struct StormCase {
  const char* name;
  int signal;         // sent every StormGap while the wait lasts; 0 for none
  bool afterEscape;   // the wait after a lone ESC at an entry, else the start-up query's
  milliseconds wait;  // the driver's own time limit for that wait
};

void PrintTo(const StormCase& c, std::ostream* out) {
  *out << c.name;
}

class TimedWait : public testing::PtyTerminal, public ::testing::WithParamInterface<StormCase> {
 protected:
  // Signals until the output, control sequences aside, holds the text; how long that took.
  milliseconds StormUntil(int signal, std::string_view text) {
    const Clock::time_point start = Clock::now();
    while (WithoutControlSequences(Output()).find(text) == std::string::npos &&
           Since(start) < StormLength) {
      if (signal != 0) kill(Pid(), signal);
      if (!ReadFor(StormGap)) break;
    }
    return Since(start);
  }
};

// The start-up query, which this terminal never answers, and the ESC wait, each ends on time
// whatever signals come meanwhile; the entry is cleared by that lone ESC.
TEST_P(TimedWait, EndsWithinItsTimeWhateverSignalsCome) {
  const StormCase& c = GetParam();
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  milliseconds took{};
  if (c.afterEscape) {
    Send(AttributesReply);
    ASSERT_TRUE(WaitFor("driver ready\r\n> ")) << Output();
    Send("12");
    ASSERT_TRUE(WaitFor("> 12")) << Output();
    Send("\x1b");
    took = StormUntil(c.signal, "> 12\b \b\b \b");
  } else {
    took = StormUntil(c.signal, "driver ready");
  }
  RecordProperty("wait_ms", static_cast<int>(took.count()));
  EXPECT_LT(took, c.wait + Margin) << WithoutControlSequences(Output());
  Type("5\r");
  ASSERT_TRUE(WaitFor("[5]")) << Output();
}

INSTANTIATE_TEST_SUITE_P(
    Storms, TimedWait,
    ::testing::Values(StormCase{"StartUp", 0, false, milliseconds(200)},
                      StormCase{"StartUpUnderSigcont", SIGCONT, false, milliseconds(200)},
                      StormCase{"StartUpUnderSigwinch", SIGWINCH, false, milliseconds(200)},
                      StormCase{"Escape", 0, true, milliseconds(50)},
                      StormCase{"EscapeUnderSigcont", SIGCONT, true, milliseconds(50)},
                      StormCase{"EscapeUnderSigwinch", SIGWINCH, true, milliseconds(50)}),
    [](const ::testing::TestParamInfo<StormCase>& c) { return std::string(c.param.name); });

// Bytes that the driver has written and the terminal has not read: it stops growing once the
// driver's writes block.
int Unread(int master) {
  int count = 0;
  return ioctl(master, FIONREAD, &count) == 0 ? count : -1;
}

struct EndingCase {
  const char* name;
  std::vector<int> signals;  // in turn; the last one ends the driver
};

void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

class EndingSignal : public testing::PtyTerminal, public ::testing::WithParamInterface<EndingCase> {
 protected:
  // The driver writes without end, and the terminal reads nothing, until its buffer is full.
  void FillTheBuffer() {
    Start({});
    ASSERT_TRUE(WaitFor(Query)) << Output();
    Send(AttributesReply);
    ASSERT_TRUE(WaitFor("driver ready\r\n> ")) << Output();
    Send("flood\r");
    int last = -1;
    for (int same = 0; same < 4;) {
      std::this_thread::sleep_for(milliseconds(50));
      const int now = Unread(Master());
      same = now > 0 && now == last ? same + 1 : 0;
      last = now;
    }
  }
};

// However full the terminal's buffer, the driver is gone soon after the signal, by that
// signal, and the terminal has its settings back. The bound is for a driver that would wait
// for ever, not a measure of speed. A stop (dropped here, as the driver's group is orphaned)
// blocks nothing either.
TEST_P(EndingSignal, EndsTheDriverWhileTheTerminalReadsNothing) {
  const EndingCase& c = GetParam();
  FillTheBuffer();
  if (HasFatalFailure()) return;
  for (std::size_t i = 0; i + 1 < c.signals.size(); ++i) {
    ASSERT_EQ(kill(Pid(), c.signals[i]), 0);
    std::this_thread::sleep_for(milliseconds(100));
  }
  const Clock::time_point sent = Clock::now();
  ASSERT_EQ(kill(Pid(), c.signals.back()), 0);
  int status = 0;
  while (waitpid(Pid(), &status, WNOHANG) == 0 && Since(sent) < milliseconds(2000)) {
    std::this_thread::sleep_for(milliseconds(2));
  }
  const milliseconds took = Since(sent);
  RecordProperty("exit_ms", static_cast<int>(took.count()));
  ASSERT_LT(took, milliseconds(2000)) << "still running";
  Reaped();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), c.signals.back());
  termios after{};
  ASSERT_EQ(tcgetattr(Slave(), &after), 0);
  const termios& before = SettingsAtStart();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_TRUE(std::equal(std::begin(after.c_cc), std::end(after.c_cc), std::begin(before.c_cc)));
}

INSTANTIATE_TEST_SUITE_P(
    FullBuffer, EndingSignal,
    ::testing::Values(EndingCase{"Sigterm", {SIGTERM}}, EndingCase{"Sigint", {SIGINT}},
                      EndingCase{"Sighup", {SIGHUP}}, EndingCase{"Sigquit", {SIGQUIT}},
                      EndingCase{"SigtstpThenSigterm", {SIGTSTP, SIGTERM}}),
    [](const ::testing::TestParamInfo<EndingCase>& c) { return std::string(c.param.name); });

// The settings of the terminal as at start, field by field.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// The names of the signals these tests send, as kill -l gives them.
std::string SignalName(int signal) {
  constexpr std::pair<int, const char*> names[] = {
      {SIGHUP, "HUP"},   {SIGINT, "INT"},   {SIGQUIT, "QUIT"}, {SIGUSR1, "USR1"},
      {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"}, {SIGTERM, "TERM"}, {SIGSTOP, "STOP"},
      {SIGTSTP, "TSTP"}, {SIGTTIN, "TTIN"}, {SIGTTOU, "TTOU"}, {SIGCONT, "CONT"}};
  for (const auto& [number, name] : names) {
    if (number == signal) return name;
  }
  return std::to_string(signal);
}

// The driver as a job under a shell, on the Linux console's terminal type, which is asked
// nothing at start: the driver is ready at once, and draws the palette's colours.
class Job : public testing::PtyTerminal {
 protected:
  using Event = testing::PtyTerminal::Event;

  void StartReady(Place place = Place::Foreground) {
    StartJob(place, {"TERM=linux"});
    if (HasFatalFailure() || place == Place::Background) return;
    ASSERT_TRUE(WaitFor("driver ready\r\n> ")) << Output();
  }

  // The next report of the job other than its continuing; None when none came in time.
  Event NextChange(milliseconds within) {
    const Clock::time_point start = Clock::now();
    for (;;) {
      const milliseconds left = within - Since(start);
      if (left <= milliseconds(0)) return {};
      const Event event = NextEvent(left);
      if (event.kind != Event::Continued) return event;
    }
  }

  bool SettingsAsAtStart() {
    termios now{};
    return tcgetattr(Slave(), &now) == 0 && SameSettings(now, SettingsAtStart());
  }
};

struct BurstCase {
  const char* name;
  std::vector<int> signals;  // sent one right after the other, in this order
};

void PrintTo(const BurstCase& c, std::ostream* out) {
  *out << c.name;
}

class EndingBurst : public Job, public ::testing::WithParamInterface<BurstCase> {
 protected:
  // Spun, not slept: a sleep lasts far longer than a handler.
  void SendSpaced(const std::vector<int>& signals, std::chrono::microseconds gap) {
    for (const int signal : signals) {
      kill(Pid(), signal);
      const Clock::time_point until = Clock::now() + gap;
      while (Clock::now() < until) {
      }
    }
  }
};

// Different ending signals sent at once: however they fall on the handlers, the terminal's
// settings and its open file description's flags are as at start when the driver is gone, and
// its status is that of the signal handled first. Linux hands over the pending signals lowest
// number first; sent in rising order, the first sent is then the one handled first, however
// many of them have come when the driver next runs. A handler takes some microseconds: spaced
// by 0 to 45 us from run to run, the later signals come before it runs, while it runs and
// after. (Spaced so, 20 to 25 runs of 50 left the terminal raw before the handlers blocked
// other signals, and up to 22 left O_NONBLOCK set; sent all at once, none did, but every run
// ended by the last signal.)
TEST_P(EndingBurst, LeavesTheTerminalAsAtStartWithTheFirstSignalsStatus) {
  constexpr int Runs = 50;
  const std::vector<int>& signals = GetParam().signals;
  ASSERT_TRUE(std::is_sorted(signals.begin(), signals.end()));
  std::map<std::string, int> faults;  // what went wrong, and in how many runs
  for (int run = 0; run < Runs; ++run) {
    StartReady();
    if (HasFatalFailure()) return;
    SendSpaced(signals, std::chrono::microseconds(5 * (run % 10)));
    const Event ended = NextChange(milliseconds(2000));
    if (ended.kind != Event::Ended) {
      ++faults["still running"];
    } else if (!WIFSIGNALED(ended.value)) {
      ++faults["exited with " + std::to_string(WEXITSTATUS(ended.value))];
    } else if (WTERMSIG(ended.value) != signals.front()) {
      ++faults["ended by " + SignalName(WTERMSIG(ended.value))];
    }
    if (!SettingsAsAtStart()) ++faults["settings not given back"];
    if ((fcntl(Slave(), F_GETFL) & O_NONBLOCK) != (FlagsAtStart() & O_NONBLOCK)) {
      ++faults["O_NONBLOCK left set"];
    }
    Close();
  }
  std::ostringstream found;
  for (const auto& [fault, count] : faults) found << "\n  " << fault << ": " << count << " runs";
  EXPECT_TRUE(faults.empty()) << "of " << Runs << " runs:" << found.str();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bursts, EndingBurst,
    ::testing::Values(
        BurstCase{"IntTerm",                      {SIGINT, SIGTERM}},
        BurstCase{"HupUsr1Term",                  {SIGHUP, SIGUSR1, SIGTERM}},
        BurstCase{"IntQuitUsr2Alrm",              {SIGINT, SIGQUIT, SIGUSR2, SIGALRM}},
        BurstCase{"HupQuitUsr1AlrmTerm",          {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGTERM}},
        BurstCase{"HupIntUsr1Usr2AlrmTerm",       {SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM}},
        BurstCase{"HupIntQuitUsr1Usr2AlrmTerm",   {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM}}),
    [](const ::testing::TestParamInfo<BurstCase>& c) { return std::string(c.param.name); });
// clang-format on

class BackgroundJob : public Job, public ::testing::WithParamInterface<int> {};

// A job started in the background stops when it takes the terminal (SIGTTOU). A shell's kill
// sends the signal, then SIGCONT: the driver is gone soon after, by that signal, and the
// terminal, which the shell had all along, is left as it was.
TEST_P(BackgroundJob, EndsOnTheShellsKill) {
  const int signal = GetParam();
  StartReady(Place::Background);
  if (HasFatalFailure()) return;
  const Event stopped = NextChange(milliseconds(5000));
  ASSERT_EQ(stopped.kind, Event::Stopped);
  EXPECT_EQ(stopped.value, SIGTTOU);
  const Clock::time_point sent = Clock::now();
  kill(-Pid(), signal);
  kill(-Pid(), SIGCONT);
  const Event ended = NextChange(milliseconds(200));
  RecordProperty("exit_ms", static_cast<int>(Since(sent).count()));
  ASSERT_EQ(ended.kind, Event::Ended)
      << (ended.kind == Event::Stopped ? "stopped again by " + SignalName(ended.value)
                                       : std::string("still running"));
  ASSERT_TRUE(WIFSIGNALED(ended.value));
  EXPECT_EQ(WTERMSIG(ended.value), signal);
  EXPECT_TRUE(SettingsAsAtStart());
}

INSTANTIATE_TEST_SUITE_P(Killed, BackgroundJob, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& c) {
                           return SignalName(c.param);
                         });

class StopFromOutside : public Job, public ::testing::WithParamInterface<int> {};

// A stop signal sent from outside gives the terminal back while the driver is stopped; on
// SIGCONT it is taken again: Ctrl+c is a key once more, shown as "?" in its line.
TEST_P(StopFromOutside, GivesTheTerminalBackUntilContinued) {
  const int signal = GetParam();
  StartReady();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(SettingsAsAtStart()) << "raw mode was not taken";
  kill(Pid(), signal);
  const Event stopped = NextChange(milliseconds(5000));
  ASSERT_EQ(stopped.kind, Event::Stopped);
  EXPECT_EQ(stopped.value, signal);
  EXPECT_TRUE(SettingsAsAtStart()) << "not given back while stopped";
  kill(Pid(), SIGCONT);
  // Typed before raw mode is back, Ctrl+c would be the terminal's interrupt.
  const Clock::time_point deadline = Clock::now() + milliseconds(5000);
  while (SettingsAsAtStart() && Clock::now() < deadline) ReadFor(milliseconds(2));
  ASSERT_FALSE(SettingsAsAtStart()) << "not taken again";
  Send("\x03x\r");
  EXPECT_TRUE(WaitFor("[?x]")) << Output();
}

INSTANTIATE_TEST_SUITE_P(Stops, StopFromOutside, ::testing::Values(SIGTSTP, SIGTTOU, SIGTTIN),
                         [](const ::testing::TestParamInfo<int>& c) {
                           return SignalName(c.param);
                         });

// The screen as the terminal shows it: every cell's character and colours, and the cursor.
std::string ScreenText(const testing::ScreenModel& screen) {
  std::ostringstream text;
  for (int row = 0; row < screen.height; ++row) {
    for (int column = 0; column < screen.width; ++column) {
      const testing::Cell& cell = testing::CellAt(screen, row, column);
      text << cell.character;
      if (cell.foreground != testing::Own || cell.background != testing::Own) {
        text << '{' << cell.foreground << ',' << cell.background << '}';
      }
    }
    text << '\n';
  }
  text << "cursor " << screen.row + 1 << ',' << screen.column + 1 << '\n';
  return text.str();
}

std::string ScreenOf(std::string_view output) {
  testing::ScreenModel screen = testing::MakeScreen(80, 25);
  Feed(screen, output);
  return ScreenText(screen);
}

class Redraw : public Job, public ::testing::WithParamInterface<int> {
 protected:
  // Stopped with an entry half typed and the cursor within it, in colours; the shell writes
  // over the screen; continued, the driver draws the screen again as it was, with no key
  // pressed.
  void ExpectRedrawnAfter(int stop) {
    Send("clear\r");
    ASSERT_TRUE(WaitFor("[clear]\r\n"));
    Send("colours\r");
    ASSERT_TRUE(WaitFor("green\r\n> "));
    Send("12345");
    Send("\x1b[D\x1b[D");
    ASSERT_TRUE(WaitFor("12345\b\b"));
    const std::string before = ScreenOf(Output());
    kill(Pid(), stop);
    const Event stopped = NextChange(milliseconds(5000));
    ASSERT_EQ(stopped.kind, Event::Stopped);
    ASSERT_TRUE(WaitFor("$ fg\r"));
    ASSERT_NE(ScreenOf(Output()), before) << "the shell's lines did not reach the screen";
    kill(Pid(), SIGCONT);
    const Clock::time_point deadline = Clock::now() + milliseconds(5000);
    while (ScreenOf(Output()) != before && Clock::now() < deadline && ReadFor(milliseconds(20))) {
    }
    EXPECT_EQ(ScreenOf(Output()), before);
    // And the line is still the one typed, with the edit position where it was.
    Send("9\r");
    EXPECT_TRUE(WaitFor("[12395]")) << Output();
  }
};

TEST_P(Redraw, AfterAStopTheScreenIsDrawnAgainAsItWas) {
  StartReady();
  if (HasFatalFailure()) return;
  ExpectRedrawnAfter(GetParam());
}

// On a terminal that was asked for its colours and has not answered, its replies are still
// awaited for seconds: a continue then draws the screen again at once all the same.
TEST_F(Redraw, WhileTheStartUpRepliesAreAwaited) {
  StartJob(Place::Foreground, {"TERM=xterm"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor("driver ready\r\n> ")) << Output();
  ExpectRedrawnAfter(SIGTSTP);
}

INSTANTIATE_TEST_SUITE_P(Stops, Redraw, ::testing::Values(SIGTSTP, SIGTTIN, SIGSTOP),
                         [](const ::testing::TestParamInfo<int>& c) {
                           return SignalName(c.param);
                         });

}  // namespace
}  // namespace zsolve
