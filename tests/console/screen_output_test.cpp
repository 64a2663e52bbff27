// Drawing on a terminal: wrapping, scrolling, colours and clearing, checked on a model screen
// that replays the bytes the console writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console_palettes.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::CellAt;
using testing::ExpectCursorsAgree;
using testing::MakeScreen;
using testing::Own;
using testing::RowText;
using testing::ScriptedTerminal;
using testing::TerminalSetup;

struct SmallTerminal : ::testing::Test {
  static constexpr int Width = 10;
  static constexpr int Height = 4;
  ScriptedTerminal terminal;
  Console console = Make();

  Console Make() {
    terminal.screen = MakeScreen(Width, Height);
    return MakeConsole(TerminalSetup(Width, Height), terminal.Io());
  }
  void Flush() {
    FlushOutput(console);
    EXPECT_TRUE(terminal.screen.faults.empty()) << terminal.screen.faults.front();
    ExpectCursorsAgree(console, terminal.screen);
  }
};

TEST_F(SmallTerminal, FullWidthLineThenLineEndLeavesAnEmptyLine) {
  WriteLine(console, "0123456789");
  WriteText(console, "next");
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "0123456789");
  EXPECT_EQ(RowText(terminal.screen, 1), "");
  EXPECT_EQ(RowText(terminal.screen, 2), "next");
  EXPECT_EQ(console.line, 3);
  EXPECT_EQ(console.column, 5);
}

TEST_F(SmallTerminal, LongTextWrapsIntoTheNextLine) {
  WriteText(console, "0123456789abc");
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "0123456789");
  EXPECT_EQ(RowText(terminal.screen, 1), "abc");
}

TEST_F(SmallTerminal, ScrollingBringsBlankLinesInTheCurrentAttribute) {
  for (const char* line : {"one", "two", "three", "four"}) WriteLine(console, line);
  SetTextColor(console, Yellow);
  WriteLine(console, "five");
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "three");
  EXPECT_EQ(RowText(terminal.screen, 1), "four");
  EXPECT_EQ(RowText(terminal.screen, 2), "five");
  EXPECT_EQ(RowText(terminal.screen, 3), "");
  EXPECT_EQ(console.line, Height);
  // The line brought in last is blank in the attribute in force when it came.
  for (int column = 0; column < Width; ++column) {
    EXPECT_EQ(CellAt(terminal.screen, 3, column).foreground, 14);
    EXPECT_EQ(CellAt(terminal.screen, 3, column).background, Own);
  }
  EXPECT_EQ(CellAt(terminal.screen, 2, 0).foreground, 14);
  EXPECT_EQ(CellAt(terminal.screen, 1, 0).foreground, Own);
}

TEST_F(SmallTerminal, LastCellOfTheAreaScrollsAtOnce) {
  WriteText(console, std::string(static_cast<std::size_t>(Width) * Height, 'x'));
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 2), std::string(Width, 'x'));
  EXPECT_EQ(RowText(terminal.screen, 3), "");
  EXPECT_EQ(console.line, Height);
  EXPECT_EQ(console.column, 1);
}

TEST_F(SmallTerminal, ControlBytesFollowTheirRules) {
  WriteText(console, "abc\rX");   // CR: back to column 1
  WriteText(console, "\n");       // LF keeps the column
  WriteText(console, "Y\b\bZ");   // BS moves back, erasing nothing: ZY
  WriteText(console, "\r\b\a!");  // BS in column 1 stays; the bell does nothing
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "Xbc");
  EXPECT_EQ(RowText(terminal.screen, 1), "!Y");
  EXPECT_EQ(terminal.AllWritten().find('\a'), std::string::npos);
}

TEST_F(SmallTerminal, BytesTheTerminalWouldInterpretAreDrawnAsOneCellEach) {
  std::string text = "a";
  for (int byte : {0, 1, 9, 11, 12, 27, 127, 128, 155, 200, 255}) text += static_cast<char>(byte);
  text += "b";
  WriteText(console, text);
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "a?????????");
  EXPECT_EQ(RowText(terminal.screen, 1), "??b");
}

TEST_F(SmallTerminal, ClearScreenBlanksEveryCellInTheCurrentAttributeAndHomes) {
  WriteText(console, "some text");
  SetTextColor(console, LightGreen);
  ClearScreen(console);
  Flush();
  for (int row = 0; row < Height; ++row) EXPECT_EQ(RowText(terminal.screen, row), "");
  EXPECT_EQ(CellAt(terminal.screen, 3, 9).foreground, LightGreen);
  EXPECT_EQ(console.line, 1);
  EXPECT_EQ(console.column, 1);
}

TEST_F(SmallTerminal, TwoPiecesDrawAsOneText) {
  SetTextColor(console, Yellow);
  WriteLine(console, "z = ", "1+2i");
  WriteText(console, "ab", "c");
  Flush();
  EXPECT_EQ(RowText(terminal.screen, 0), "z = 1+2i");
  EXPECT_EQ(RowText(terminal.screen, 1), "abc");
  EXPECT_EQ(CellAt(terminal.screen, 0, 7).foreground, Yellow);
}

TEST_F(SmallTerminal, ColoursAreSentOnlyWhenTheAttributeChanged) {
  SetTextColor(console, Yellow);
  WriteText(console, "a");
  SetTextColor(console, Yellow);
  WriteText(console, "b");
  SetTextColor(console, LightGray);
  SetTextColor(console, Yellow);  // never drawn in light grey: nothing to send for it
  WriteText(console, "c");
  SetTextColor(console, LightGray);
  WriteText(console, "d");
  Flush();
  EXPECT_EQ(terminal.AllWritten(), "\x1b[0;93mabc\x1b[0md");
}

// The colours drawn are chosen at start for the background the terminal has: on a light one
// the heading's yellow is a darker colour; light grey is the terminal's own on any.
TEST(TerminalColours, ColoursDrawnFollowTheBackground) {
  for (const bool light : {false, true}) {
    ScriptedTerminal terminal;
    ConsoleSetup setup = TerminalSetup();
    setup.terminalColours.standardPalette = false;
    setup.terminalColours.background = light ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    Console console = MakeConsole(setup, terminal.Io());
    SetTextColor(console, Yellow);
    WriteText(console, "a");
    SetTextColor(console, LightGray);
    WriteText(console, "b");
    FlushOutput(console);
    EXPECT_EQ(terminal.AllWritten(),
              light ? "\x1b[0;38;5;130ma\x1b[0mb" : "\x1b[0;38;5;226ma\x1b[0mb");
  }
}

// A console that reports its palette (Windows) draws each colour so that it reads on the
// background of its cell: black on bright white becomes black on light grey after the first
// colour, and yellow there is drawn in the palette's magenta.
TEST(TerminalColours, AKnownPaletteIsDrawnForContrast) {
  ScriptedTerminal terminal;
  ConsoleSetup setup = TerminalSetup();
  setup.startAttribute = 0xF0;
  setup.palette = testing::CampbellPalette;
  Console console = MakeConsole(setup, terminal.Io());
  SetTextColor(console, Yellow);
  WriteText(console, "a");
  SetTextColor(console, LightGray);
  WriteText(console, "b");
  FlushOutput(console);
  EXPECT_EQ(terminal.AllWritten(), "\x1b[0;35;47ma\x1b[0;30;47mb");
}

TEST_F(SmallTerminal, NothingIsSentBeforeAFlushAndAFlushIsOneWrite) {
  ClearScreen(console);
  SetTextColor(console, Yellow);
  WriteLine(console, "a heading that wraps");
  EXPECT_TRUE(terminal.writes.empty());
  Flush();
  EXPECT_EQ(terminal.writes.size(), 1u);
  Flush();
  EXPECT_EQ(terminal.writes.size(), 1u);
}

TEST_F(SmallTerminal, ColoursForgottenFromOutsideAreSentAgain) {
  SetTextColor(console, Yellow);
  WriteText(console, "a");
  ForgetSentAttribute(console);
  WriteText(console, "b");
  Flush();
  EXPECT_EQ(terminal.AllWritten(), "\x1b[0;93ma\x1b[0;93mb");
}

// Printable runs are found many bytes at a time: every byte value, at every place of texts of
// every length up to forty, must still be taken by its own rule. Plain output shows the rule of
// each byte directly: itself, CR, LF, BS after a character, nothing for the bell, else "?"; a
// line is the same text and its line feed.
TEST(PlainOutput, EveryByteAtEveryPlaceOfARunIsTakenByItsRule) {
  ScriptedTerminal terminal;
  Console console = MakeConsole(testing::TextSetup(), terminal.Io());
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
        text[place] = static_cast<char>(byte);
        std::string expected = text;
        if (byte == 7 || (byte == 8 && place == 0)) {
          expected.erase(place, 1);  // BEL is not shown, and a BS in column 1 stays there
        } else if (!(byte >= 32 && byte < 127) && byte != 8 && byte != 10 && byte != 13) {
          expected[place] = '?';
        }
        terminal.writes.clear();
        WriteText(console, text);
        WriteText(console, "\n");
        FlushOutput(console);
        ASSERT_EQ(terminal.AllWritten(), expected + "\n")
            << "byte " << byte << " at " << place << " of " << length;
        terminal.writes.clear();
        WriteLine(console, text);
        FlushOutput(console);
        ASSERT_EQ(terminal.AllWritten(), expected + "\n")
            << "line: byte " << byte << " at " << place << " of " << length;
      }
    }
  }
}

// A console that reports its start-up colours as an attribute, with a bright background
// (bit 7): a clear before any colour is set uses it; everything after the first SetTextColor
// has its dark counterpart.
TEST(BrightStartUpBackground, ClearsInItThenDrawsOnItsDarkCounterpart) {
  ScriptedTerminal terminal;
  terminal.screen = MakeScreen(10, 3, 15, 9);  // white on bright blue, as found
  ConsoleSetup setup = TerminalSetup(10, 3);
  setup.startAttribute = 0x9F;
  Console console = MakeConsole(setup, terminal.Io());
  ClearScreen(console);
  FlushOutput(console);
  EXPECT_EQ(CellAt(terminal.screen, 2, 9).background, 9);
  SetTextColor(console, Yellow);
  WriteText(console, "y");
  FlushOutput(console);
  EXPECT_TRUE(terminal.screen.faults.empty());
  EXPECT_EQ(CellAt(terminal.screen, 0, 0).character, 'y');
  EXPECT_EQ(CellAt(terminal.screen, 0, 0).foreground, Yellow);
  EXPECT_EQ(CellAt(terminal.screen, 0, 0).background, 1);
  ClearScreen(console);
  FlushOutput(console);
  EXPECT_EQ(CellAt(terminal.screen, 2, 9).foreground, Yellow);
  EXPECT_EQ(CellAt(terminal.screen, 2, 9).background, 1);
}

}  // namespace
}  // namespace zsolve
