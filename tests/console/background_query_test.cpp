// The POSIX edge's question for the background colour, answered (or not) by a scripted
// terminal: the console driver runs in a pseudo-terminal, and this test plays the terminal's
// side, reading what the driver writes and writing replies and keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zsolve {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view Query = "\x1b]11;?\x1b\\\x1b[c";
constexpr std::string_view WhiteReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view AttributesReply = "\x1b[?62;22c";

// The driver on the slave side of a pseudo-terminal of 80x25, with the given environment
// (TERM=xterm and nothing of COLORFGBG or NO_COLOR unless given).
class ScriptedTerminalSide : public ::testing::Test {
 protected:
  // `typedBefore` is typed at the terminal before the driver starts.
  void Start(const std::vector<std::string>& environment, std::string_view typedBefore = "") {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const std::string slave = ptsname(master_);
    if (!typedBefore.empty()) Send(typedBefore);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      ioctl(fd, TIOCSCTTY, 0);
      winsize size{};
      size.ws_col = 80;
      size.ws_row = 25;
      ioctl(fd, TIOCSWINSZ, &size);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
      close(master_);
      unsetenv("COLORFGBG");
      unsetenv("NO_COLOR");
      setenv("TERM", "xterm", 1);
      for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
      execl(CONSOLE_DRIVER, CONSOLE_DRIVER, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads what the driver wrote until it holds the text, or 5 s pass.
  bool WaitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Typed apart, as keys are: one write, then a pause longer than the ESC wait.
  void Type(std::string_view keys) {
    Send(keys);
    std::this_thread::sleep_for(100ms);
  }

  const std::string& Output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// Keys typed before the replies arrive are kept, in order; the reply sets the colours; a
// reply that comes after the wait never reaches an entry.
TEST_F(ScriptedTerminalSide, KeysTypedWhileTheRepliesAreAwaitedComeFirst) {
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  Send("ab");
  Send(WhiteReply);
  Send("c");
  Send(AttributesReply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  EXPECT_EQ(Output().find("driver ready"), Query.size()) << "the query first, then the screen";
  Type("\r");
  ASSERT_TRUE(WaitFor("[abc]")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find("grey\x1b[0;38;5;130myellow\x1b[0;38;5;28mgreen"), std::string::npos)
      << Output();
  Send("\x1b]11;rgb:0000/0000/0000\x07");
  Send(AttributesReply);
  Type("x\r");
  ASSERT_TRUE(WaitFor("[x]")) << Output();
}

TEST_F(ScriptedTerminalSide, RepliesSplitAcrossReadsAreStillRead) {
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  Type(WhiteReply.substr(0, 9));
  Type(WhiteReply.substr(9));
  Send(AttributesReply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find("\x1b[0;38;5;130myellow"), std::string::npos) << Output();
}

// A terminal that answers only the device attributes (rxvt-unicode, tmux): COLORFGBG decides.
TEST_F(ScriptedTerminalSide, WithoutAColourReplyColourFgBgDecides) {
  Start({"COLORFGBG=0;default;15"});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  Send(AttributesReply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find("\x1b[0;38;5;130myellow"), std::string::npos) << Output();
}

// A terminal that answers nothing: after the wait the program goes on, its background unknown:
// the accents are the terminal's own foreground in bold.
TEST_F(ScriptedTerminalSide, WithoutAnyReplyTheAccentsAreTheOwnColourInBold) {
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find("grey\x1b[0;1myellow\x1b[0;1mgreen"), std::string::npos) << Output();
}

// GNU screen answers the device attributes itself and passes the colour query on: the query
// for the attributes goes through to the terminal outside too, whose answer comes last.
TEST_F(ScriptedTerminalSide, UnderGnuScreenTheOutsideTerminalAnswers) {
  Start({"TERM=screen.xterm-256color", "STY=1.pts-0.host"});
  ASSERT_TRUE(WaitFor("\x1b]11;?\x1b\\\x1bP\x1b[c\x1b\\")) << Output();
  std::this_thread::sleep_for(20ms);
  Send(WhiteReply);
  Send(AttributesReply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find("\x1b[0;38;5;130myellow"), std::string::npos) << Output();
}

// Keys typed before the driver took the terminal are its first keys, in order.
TEST_F(ScriptedTerminalSide, KeysTypedBeforeTheStartAreKept) {
  Start({}, "ab\r");
  ASSERT_TRUE(WaitFor(Query)) << Output();
  Send(AttributesReply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  ASSERT_TRUE(WaitFor("[ab]")) << Output();
}

// A reply that comes late, cut after its ESC, is no key; nor is a late report cut in three.
TEST_F(ScriptedTerminalSide, RepliesThatComeLateAndCutAreNoKeys) {
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("7");
  Type("\x1b");
  Type(WhiteReply.substr(1));
  Type("\x1b[?6");
  Type("4;2");
  Type("2c");
  Type("\r");
  ASSERT_TRUE(WaitFor("[7]")) << Output();
}

// NO_COLOR: nothing is asked, and nothing but the terminal's own colours is drawn.
TEST_F(ScriptedTerminalSide, WithNoColourNothingIsAskedOrColoured) {
  Start({"NO_COLOR=1"});
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_EQ(Output().find("\x1b]"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("\x1b[c"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("\x1b[0;"), std::string::npos) << Output();
}

}  // namespace
}  // namespace zsolve
