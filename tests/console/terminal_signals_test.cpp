// The POSIX edge under signals, in a pseudo-terminal: a storm of signals does not stretch a timed
// wait, and an ending signal ends the driver at once even when the terminal has stopped reading,
// with the signal's status and the terminal's settings given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_terminal.hpp"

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

}  // namespace
}  // namespace zsolve
