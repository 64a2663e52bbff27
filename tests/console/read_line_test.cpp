// ReadLine: the overwrite-only editor, what it returns and what its echo leaves on the screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::CellAt;
using testing::ExpectCursorsAgree;
using testing::MakeScreen;
using testing::PlainSetup;
using testing::RowText;
using testing::ScriptedTerminal;
using testing::TerminalSetup;
using testing::Typed;

// Keys as xterm sends them.
const std::string Home = "\x1b[H";
const std::string End = "\x1b[F";
const std::string Left = "\x1b[D";
const std::string Right = "\x1b[C";
const std::string Up = "\x1b[A";
const std::string Delete = "\x1b[3~";
const std::string F1 = "\x1bOP";
const std::string KeypadSlash = "\x1bOo";
const std::string Backspace = "\x7f";
const std::string Escape = "\x1b";
const std::string Enter = "\r";

constexpr std::string_view Prompt = "  m1 ? ";

struct LineCase {
  const char* name;
  std::vector<std::string> keys;  // each its own read, with a pause after it
  std::string text;               // what ReadLine returns
  std::string shown;              // the screen line after the prompt
};

const LineCase LineCases[] = {
    {"HomeThenOverwrite", {"1", "2", "3", Home, "9", Enter}, "923", "923"},
    {"BackspaceAwayFromTheEnd", {"1", "2", "3", Left, Backspace, Enter}, "123", "123"},
    {"EditPositionDoesNotCut", {"1", "2", "3", Left, Left, Enter}, "123", "123"},
    {"EscapeErases", {"1", "2", Escape, "5", Enter}, "5", "5"},
    {"CtrlYErases", {"1", "2", "\x19", "7", Enter}, "7", "7"},
    {"EscapeFromTheMiddle", {"1", "2", "3", Home, Right, Escape, Enter}, "", ""},
    {"BackspaceAtTheEnd", {"1", "2", "3", Backspace, Backspace, "4", Enter}, "14", "14"},
    {"CtrlSIsBackspace", {"1", "2", "\x13", Enter}, "1", "1"},
    {"BackspaceOnEmptyText", {Backspace, Backspace, "8", Enter}, "8", "8"},
    {"RightRewritesAndEndGoesToTheEnd",
     {"a", "b", "c", Home, Right, "X", End, "d", Enter},
     "aXcd",
     "aXcd"},
    {"LeftAtTheStartStays", {Left, Left, "q", Enter}, "q", "q"},
    {"RightAtTheEndStays", {"q", Right, Right, "r", Enter}, "qr", "qr"},
    {"KeypadSlashTypesASlash", {"1", KeypadSlash, "2", Enter}, "1/2", "1/2"},
    {"IgnoredKeys", {"1", Up, Delete, F1, "\x1a", "2", Enter}, "12", "12"},
    {"CtrlCIsStoredAndShownAsOneCell",
     {"1", "\x03", "2", Enter},
     "1\x03"
     "2",
     "1?2"},
    {"LineFeedEndsTheLine", {"4", "2", "\n"}, "42", "42"},
};

// Names the case in test names and failures; without it GoogleTest prints the struct's bytes,
// pointers included, and the test names change from build to build.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadLineCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineCase, ReturnsTheTextTheScreenShows) {
  const LineCase& c = GetParam();
  ScriptedTerminal terminal;
  for (const std::string& key : c.keys) {
    terminal.input.push_back(key);
    terminal.input.push_back(testing::Pause);
  }
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  WriteText(console, Prompt);
  EXPECT_EQ(ReadLine(console), c.text);
  FlushOutput(console);
  EXPECT_TRUE(terminal.screen.faults.empty()) << terminal.screen.faults.front();
  std::string shown = std::string(Prompt) + c.shown;
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(RowText(terminal.screen, 0), shown);
  EXPECT_EQ(console.line, 2);
  EXPECT_EQ(console.column, 1);
  ExpectCursorsAgree(console, terminal.screen);
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadLineCase, ::testing::ValuesIn(LineCases),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(ReadLine, KeepsTheFirst254CharactersAndEchoesNoMore) {
  ScriptedTerminal terminal;
  std::string typed;
  for (int i = 0; i < 260; ++i) typed += static_cast<char>('a' + i % 26);
  terminal.input = {typed, "\r"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  const std::string text = ReadLine(console);
  EXPECT_EQ(text, typed.substr(0, MaxEntryLength));
  FlushOutput(console);
  EXPECT_EQ(RowText(terminal.screen, 3), typed.substr(240, 14));
  EXPECT_EQ(RowText(terminal.screen, 4), "");
  EXPECT_EQ(console.line, 5);
  // Once full, typing overwrites nothing either, and Backspace still works at the end.
  terminal.input = {typed, Backspace, "!", "\r"};
  EXPECT_EQ(ReadLine(console), typed.substr(0, MaxEntryLength - 1) + "!");
}

// A Backspace that changes nothing must send nothing, or the screen would lose a character
// the text still holds.
TEST(ReadLine, KeyThatChangesNothingSendsNothing) {
  ScriptedTerminal terminal;
  terminal.input = Typed({"1", "2", "3", Left, Backspace, "\x13", Up, "\x1a", Enter});
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadLine(console), "123");
  FlushOutput(console);
  EXPECT_EQ(terminal.writes, (std::vector<std::string>{"1", "2", "3", "\b", "\r\n"}));
}

// Each key: one read, and its whole echo in one write.
TEST(ReadLine, EachKeyIsOneReadAndAtMostOneWrite) {
  ScriptedTerminal terminal;
  terminal.input = Typed({"1", "2", Escape, "5", Enter});
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  WriteText(console, Prompt);
  EXPECT_EQ(ReadLine(console), "5");
  FlushOutput(console);
  EXPECT_EQ(terminal.writes,
            (std::vector<std::string>{std::string(Prompt), "1", "2", "\b \b\b \b", "5", "\r\n"}));
  // The reads: one per key, and one more for each ESC to tell it from a sequence.
  EXPECT_EQ(terminal.readTimeouts.size(), 6u);
}

// On a narrow screen the entry wraps; going back over the wrap keeps screen and text alike.
TEST(ReadLine, EchoGoesBackOverTheWrap) {
  ScriptedTerminal terminal;
  terminal.screen = MakeScreen(10, 5);
  terminal.input = Typed({"a", "b", "c", "d", "e", "f", Backspace, Backspace, Backspace, Backspace,
                          Home, "X", End, Right, "Y", Enter});
  Console console = MakeConsole(TerminalSetup(10, 5), terminal.Io());
  WriteText(console, Prompt);
  EXPECT_EQ(ReadLine(console), "XbY");
  FlushOutput(console);
  EXPECT_TRUE(terminal.screen.faults.empty()) << terminal.screen.faults.front();
  EXPECT_EQ(RowText(terminal.screen, 0), "  m1 ? XbY");
  EXPECT_EQ(RowText(terminal.screen, 1), "");
  EXPECT_EQ(RowText(terminal.screen, 2), "");
  ExpectCursorsAgree(console, terminal.screen);
  EXPECT_EQ(console.line, 3);  // the entry filled its line: Enter leaves the line after empty
}

TEST(ReadLine, WrapBackAlsoWorksOnTheLastLineAfterScrolling) {
  ScriptedTerminal terminal;
  terminal.screen = MakeScreen(10, 3);
  terminal.input = Typed({"1", "2", "3", "4", "5", Left, Left, Left, Left, "x", Enter});
  Console console = MakeConsole(TerminalSetup(10, 3), terminal.Io());
  WriteLine(console, "line one");
  WriteLine(console, "line two");
  WriteText(console, Prompt);
  EXPECT_EQ(ReadLine(console), "1x345");
  FlushOutput(console);
  EXPECT_TRUE(terminal.screen.faults.empty()) << terminal.screen.faults.front();
  EXPECT_EQ(RowText(terminal.screen, 0), "line two");
  EXPECT_EQ(RowText(terminal.screen, 1), "  m1 ? 1x3");
  EXPECT_EQ(RowText(terminal.screen, 2), "45");
  ExpectCursorsAgree(console, terminal.screen);
}

// A non-ASCII character is one key and one cell, whatever bytes it came as.
TEST(ReadLine, MultiByteCharacterIsOneKeyAndOneCell) {
  ScriptedTerminal terminal;
  terminal.input = Typed({"1", "\xc3\xa9", "2", Enter});
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  const std::string text = ReadLine(console);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_GE(static_cast<unsigned char>(text[1]), 128);
  FlushOutput(console);
  EXPECT_TRUE(terminal.screen.faults.empty()) << terminal.screen.faults.front();
  EXPECT_EQ(RowText(terminal.screen, 0), "1?2");
}

// Plain output: no escape sequence; a move left is byte 8, Right writes the character again,
// the line end is "\n" alone.
TEST(ReadLine, PlainEchoUsesOnlyBackspaceAndCharacters) {
  ScriptedTerminal terminal;
  terminal.input = {"123" + Left + Left + Right + End + Backspace + "\r\n" + "9\n"};
  Console console = MakeConsole(PlainSetup(), terminal.Io());
  EXPECT_EQ(ReadLine(console), "12");
  EXPECT_EQ(ReadLine(console), "9");
  FlushOutput(console);
  EXPECT_EQ(terminal.AllWritten(), "123\b\b23\b \b\n9\n");
}

TEST(PlainOutput, WritesNoEscapeSequenceAndClearsWithOneLineEndAtMost) {
  ScriptedTerminal terminal;
  Console console = MakeConsole(PlainSetup(), terminal.Io());
  ClearScreen(console);  // at column 1: nothing
  SetTextColor(console, Yellow);
  WriteLine(console, "title");
  ClearScreen(console);
  WriteText(console, std::string(100, '='));  // no wrapping
  ClearScreen(console);
  ClearScreen(console);
  WriteText(console, "a\x1b\x7f\x9b\a\x01", "b");
  FlushOutput(console);
  EXPECT_EQ(terminal.AllWritten(), "title\n" + std::string(100, '=') + "\na????b");
}

}  // namespace
}  // namespace zsolve
