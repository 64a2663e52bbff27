// The POSIX edge's question for the background colour, answered (or not) by a scripted
// terminal: the console driver runs in a pseudo-terminal, and this test plays the terminal's
// side, reading what the driver writes and writing replies and keys.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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

// What the terminal answers, and the accents that follow from it. Each piece of a reply is
// written apart, after a pause longer than the ESC wait.
struct ColourCase {
  const char* name;
  std::vector<std::string> environment;
  std::string_view query;
  std::vector<std::string_view> replies;
  std::string_view drawn;  // the escapes before the words "yellow" and "green"
};

constexpr std::string_view Brown = "\x1b[0;38;5;130myellow";
constexpr std::string_view BoldOwn = "grey\x1b[0;1myellow\x1b[0;1mgreen";

// clang-format off
const ColourCase ColourCases[] = {
    // A reply split across reads is still read.
    {"SplitReply", {}, Query, {WhiteReply.substr(0, 9), WhiteReply.substr(9), AttributesReply}, Brown},
    // Only the device attributes answered (rxvt-unicode, tmux): COLORFGBG decides.
    {"ColourFgBg", {"COLORFGBG=0;default;15"}, Query, {AttributesReply}, Brown},
    // Nothing answered: the background is unknown, and the accents are the own colour in bold.
    {"NoReply", {}, Query, {}, BoldOwn},
    // GNU screen answers the device attributes itself and passes the colour query on: the query
    // for the attributes goes through to the terminal outside too, whose answer comes last.
    {"GnuScreen", {"TERM=screen.xterm-256color", "STY=1.pts-0.host"},
     "\x1b]11;?\x1b\\\x1bP\x1b[c\x1b\\", {WhiteReply, AttributesReply}, Brown},
};
// clang-format on

class AnsweredColours : public testing::PtyTerminal,
                        public ::testing::WithParamInterface<ColourCase> {};

TEST_P(AnsweredColours, GiveTheseAccents) {
  const ColourCase& c = GetParam();
  Start(c.environment);
  ASSERT_TRUE(WaitFor(c.query)) << Output();
  for (const std::string_view reply : c.replies) Type(reply);
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  Type("colours\r");
  ASSERT_TRUE(WaitFor("green")) << Output();
  EXPECT_NE(Output().find(c.drawn), std::string::npos) << Output();
}

INSTANTIATE_TEST_SUITE_P(Replies, AnsweredColours, ::testing::ValuesIn(ColourCases),
                         [](const ::testing::TestParamInfo<ColourCase>& param) {
                           return std::string(param.param.name);
                         });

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

// Replies that come long after the start-up wait, as a relay may hold them back: in pieces, in
// their 8-bit forms, cut after their ESC. Keys 1 and 2 come before, 3 and 4 after; the line
// read holds exactly them, and no reply text is echoed.
struct LateReplyCase {
  const char* name;
  std::vector<std::pair<int, std::string_view>> pieces;  // milliseconds after the query
};

// clang-format off
const LateReplyCase LateReplyCases[] = {
    {"WholeAfterOneSecond", {{1000, "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;22c"}}},
    {"InTwoPieces", {{1000, "\x1b]11;rgb:0000/"}, {1100, "0000/0000\x1b\\\x1b[?6"}, {1200, "2;22c"}}},
    {"EightBit", {{1000, "\x9d" "11;rgb:0000/0000/0000\x9c\x9b?62;22c"}}},
    {"EightBitInUtf8", {{1000, "\xc2\x9d" "11;rgb:0000/0000/0000\xc2\x9c\xc2\x9b?62;22c"}}},
    {"CutAfterItsEsc", {{1000, "\x1b"}, {1300, "]11;rgb:0000/0000/0000\x1b\\\x1b"}, {1600, "[?62;22c"}}},
    {"CutBeforeItsBackslash", {{1000, "\x1b]11;rgb:0000/0000/0000\x1b"}, {1300, "\\\x1b[?62;22c"}}},
    {"EightBitAfterSixSeconds", {{6000, "\x9d" "11;rgb:0000/0000/0000\x9c\x9b?62;22c"}}},
    {"InPiecesAfterSixSeconds", {{6000, "\x1b]11;rgb:0000/"}, {6100, "0000/0000\x1b"}, {6200, "\\\x1b["}, {6300, "?62;22c"}}},
};
// clang-format on

class LateReplies : public testing::PtyTerminal,
                    public ::testing::WithParamInterface<LateReplyCase> {};

TEST_P(LateReplies, AreNeverTyped) {
  Start({});
  ASSERT_TRUE(WaitFor(Query)) << Output();
  const auto queried = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor("driver ready")) << Output();
  const std::size_t ready = Output().size();
  Type("12");
  for (const auto& [at, bytes] : GetParam().pieces) {
    std::this_thread::sleep_until(queried + std::chrono::milliseconds(at));
    Send(bytes);
  }
  Type("34\r");
  ASSERT_TRUE(WaitFor("34]")) << Output();
  const std::string shown = Output().substr(ready);
  EXPECT_NE(shown.find("[1234]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("rgb"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("62"), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Replies, LateReplies, ::testing::ValuesIn(LateReplyCases),
                         [](const ::testing::TestParamInfo<LateReplyCase>& param) {
                           return std::string(param.param.name);
                         });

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
