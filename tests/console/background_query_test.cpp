// The POSIX edge's question for the background colour, answered (or not) by a scripted
// terminal: the console driver runs in a pseudo-terminal, and this test plays the terminal's
// side, reading what the driver writes and writing replies and keys.
#include <gtest/gtest.h>

#include <string_view>

#include "pty_terminal.hpp"

namespace zsolve {
namespace {

constexpr std::string_view Query = "\x1b]11;?\x1b\\\x1b[c";
constexpr std::string_view WhiteReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view AttributesReply = "\x1b[?62;22c";

using ScriptedTerminalSide = testing::PtyTerminal;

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
