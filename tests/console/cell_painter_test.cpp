// The bytes the console core writes, painted into cells as the Windows edge paints them, must
// show what a terminal shows for the same bytes: both are replayed here side by side.
#include "console/windows/cell_painter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/text_attribute.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::ScreenModel;
using testing::ScriptedTerminal;
using testing::Typed;

struct PaintedCell {
  char character = ' ';
  std::uint8_t attribute = 0x07;
};

// The cells of the window, changed by the operations as the Windows edge's calls change them.
struct PaintedScreen {
  int width;
  int height;
  std::vector<PaintedCell> cells;

  PaintedScreen(int w, int h, std::uint8_t attribute)
      : width(w), height(h), cells(static_cast<std::size_t>(w * h), PaintedCell{' ', attribute}) {}

  PaintedCell& At(int line, int column) {
    return cells[static_cast<std::size_t>(line * width + column)];
  }

  void FillLine(int line, std::uint8_t attribute) {
    for (int column = 0; column < width; ++column) At(line, column) = {' ', attribute};
  }

  void Apply(const PaintOp& op) {
    switch (op.kind) {
      case PaintKind::Text:
        ASSERT_LE(op.column + static_cast<int>(op.text.size()), width) << "text past the edge";
        for (std::size_t i = 0; i < op.text.size(); ++i) {
          At(op.line, op.column + static_cast<int>(i)) = {op.text[i], op.attribute};
        }
        break;
      case PaintKind::ClearArea:
        for (int line = 0; line < height; ++line) FillLine(line, op.attribute);
        break;
      case PaintKind::ScrollUp:
        for (int line = 0; line + 1 < height; ++line) {
          for (int column = 0; column < width; ++column) At(line, column) = At(line + 1, column);
        }
        FillLine(height - 1, op.attribute);
        break;
    }
  }

  std::string Row(int line) {
    std::string text;
    for (int column = 0; column < width; ++column) text += At(line, column).character;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

std::vector<PaintOp> Paint(CellPainter& painter, std::string_view bytes) {
  std::vector<PaintOp> ops;
  PaintBytes(painter, bytes, ops);
  return ops;
}

int Foreground(std::uint8_t attribute) {
  return attribute & 0x0F;
}

int Background(std::uint8_t attribute) {
  return ((attribute >> 4) & 7) | ((attribute & 0x80) ? 8 : 0);
}

// Every cell and the cursor of the painted window against the terminal model. A blank shows
// only its background, so its foreground is not compared.
void ExpectSameScreen(PaintedScreen& painted, const CellPainter& painter,
                      const ScreenModel& terminal) {
  for (int line = 0; line < painted.height; ++line) {
    for (int column = 0; column < painted.width; ++column) {
      SCOPED_TRACE("line " + std::to_string(line) + ", column " + std::to_string(column));
      const PaintedCell& cell = painted.At(line, column);
      const testing::Cell& expected = CellAt(terminal, line, column);
      ASSERT_EQ(cell.character, expected.character);
      ASSERT_EQ(Background(cell.attribute), expected.background);
      if (cell.character != ' ') {
        ASSERT_EQ(Foreground(cell.attribute), expected.foreground);
      }
    }
  }
  EXPECT_EQ(painter.line, terminal.row);
  EXPECT_EQ(CursorColumn(painter), terminal.column);
}

struct Session {
  const char* name;
  std::uint8_t startAttribute;
  std::deque<std::string> keys;
  std::function<void(Console&)> run;
};

// A console of 12 by 4 cells, so that the sessions wrap and scroll.
TEST(CellPainter, PaintsWhatATerminalShowsForTheCoresBytes) {
  constexpr int Width = 12;
  constexpr int Height = 4;
  const std::vector<Session> sessions = {
      {"full-width line then a line end",
       0x07,
       {},
       [](Console& c) {
         WriteLine(c, "0123456789ab");
         WriteText(c, "next");
       }},
      {"text wrapping into the next line",
       0x1E,
       {},
       [](Console& c) { WriteText(c, "0123456789abcdef"); }},
      {"scrolling brings blank lines in the current attribute",
       0x17,
       {},
       [](Console& c) {
         for (const char* line : {"one", "two", "three"}) WriteLine(c, line);
         SetTextColor(c, Yellow);
         WriteLine(c, "four");
         SetTextColor(c, LightGreen);
         WriteLine(c, "five and more");
         WriteText(c, "six");
       }},
      {"clearing with a bright background, then a colour",
       0xCF,
       {},
       [](Console& c) {
         ClearScreen(c);
         WriteLine(c, "bright");
         SetTextColor(c, Yellow);
         WriteText(c, "dark");
         ClearScreen(c);
         WriteText(c, "again");
       }},
      {"heading colours on one line",
       0x07,
       {},
       [](Console& c) {
         ClearScreen(c);
         WriteText(c, "say ");
         SetTextColor(c, Yellow);
         WriteText(c, "m1");
         SetTextColor(c, LightGray);
         WriteLine(c, ",");
       }},
      {"an entry that wraps, edited back across the wrap", 0x07,
       Typed({"abcdefghijklm", "\x7f", "\x7f", "\x1b[D", "\x1b[D", "\x1b[H", "9", "\r"}),
       [](Console& c) {
         WriteText(c, "  m1 ? ");
         ReadLine(c);
         WriteText(c, "done");
       }},
      {"an entry at the bottom line", 0x07, Typed({"1234567", "\x1b[D", "\x1b[C", "\r"}),
       [](Console& c) {
         WriteLine(c, "a");
         WriteLine(c, "b");
         WriteLine(c, "c");
         WriteText(c, "x ? ");
         ReadLine(c);
       }},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    ScriptedTerminal terminal;
    terminal.screen = testing::MakeScreen(Width, Height, Foreground(session.startAttribute),
                                          Background(session.startAttribute));
    terminal.input = session.keys;
    ConsoleSetup setup = testing::TerminalSetup(Width, Height);
    setup.startAttribute = session.startAttribute;
    Console console = MakeConsole(setup, terminal.Io());
    session.run(console);
    FlushOutput(console);

    CellPainter painter = MakeCellPainter(Width, Height, session.startAttribute);
    PaintedScreen painted(Width, Height, session.startAttribute);
    for (const std::string& write : terminal.writes) {
      for (const PaintOp& op : Paint(painter, write)) painted.Apply(op);
    }
    ExpectSameScreen(painted, painter, terminal.screen);
  }
}

TEST(CellPainter, ReadsBackEveryAttributeTheCoreSends) {
  for (int bits = 0; bits < 256; ++bits) {
    CellPainter painter = MakeCellPainter(80, 25, 0x07);
    const auto attribute = static_cast<std::uint8_t>(bits);
    const ColourMap asked = TerminalColourMap(TerminalColours{});
    const std::vector<PaintOp> ops =
        Paint(painter, GraphicRendition(KnownAttribute(attribute), asked) + "x");
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].attribute, attribute) << "attribute " << bits;
  }
}

TEST(CellPainter, ResetsGiveTheStartUpColours) {
  CellPainter painter = MakeCellPainter(80, 25, 0x9E);
  const std::vector<PaintOp> ops =
      Paint(painter, "\x1b[0;31;42ma\x1b[0mb\x1b[32;41mc\x1b[md\x1b[31;42m\x1b[39me\x1b[49mf");
  ASSERT_EQ(ops.size(), 6u);
  const std::uint8_t expected[] = {0x24, 0x9E, 0x42, 0x9E, 0x2E, 0x9E};
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].text, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(ops[i].attribute, expected[i]) << ops[i].text;
  }
}

TEST(CellPainter, OneOperationPerRunOfTextInOneAttribute) {
  CellPainter painter = MakeCellPainter(20, 5, 0x07);
  const std::vector<PaintOp> ops = Paint(painter, "ab\x1b[0;93;40mcd\r\nef\bX");
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "ab", 0x07},
      {PaintKind::Text, 2, 0, "cd", 0x0E},
      {PaintKind::Text, 0, 1, "ef", 0x0E},
      {PaintKind::Text, 1, 1, "X", 0x0E},
  };
  EXPECT_EQ(ops, expected);
  EXPECT_EQ(painter.column, 2);
  EXPECT_EQ(painter.line, 1);
}

TEST(CellPainter, SequenceSplitBetweenWritesIsHeldUntilComplete) {
  CellPainter painter = MakeCellPainter(20, 5, 0x07);
  EXPECT_TRUE(Paint(painter, "\x1b[0;9").empty());
  EXPECT_TRUE(Paint(painter, "3").empty());
  const std::vector<PaintOp> ops = Paint(painter, "mx\x1b[2;5Hy");
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "x", 0x0E},
      {PaintKind::Text, 4, 1, "y", 0x0E},
  };
  EXPECT_EQ(ops, expected);
}

TEST(CellPainter, CursorMovesStayInsideTheArea) {
  CellPainter painter = MakeCellPainter(10, 3, 0x07);
  Paint(painter, "\x1b[9A\x1b[99C");
  EXPECT_EQ(painter.line, 0);
  EXPECT_EQ(painter.column, 9);
  Paint(painter, "\x1b[9B\x1b[99D\b");
  EXPECT_EQ(painter.line, 2);
  EXPECT_EQ(painter.column, 0);
  // An unknown sequence and a private one paint nothing and leave the cursor.
  EXPECT_TRUE(Paint(painter,
                    "\x1b[5X\x1b[?25l\x1b"
                    "7")
                  .empty());
  EXPECT_EQ(painter.line, 2);
  EXPECT_EQ(painter.column, 0);
}

TEST(CellPainter, LineFeedAtTheBottomScrollsInTheCurrentAttribute) {
  CellPainter painter = MakeCellPainter(10, 2, 0x07);
  const std::vector<PaintOp> ops = Paint(painter, "a\r\n\x1b[0;32;44mb\r\n");
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "a", 0x07},
      {PaintKind::Text, 0, 1, "b", 0x12},
      {PaintKind::ScrollUp, 0, 0, "", 0x12},
  };
  EXPECT_EQ(ops, expected);
  EXPECT_EQ(painter.line, 1);
}

TEST(CellPainter, CharacterAtALineWaitingToWrapGoesOnTheNextLine) {
  CellPainter painter = MakeCellPainter(3, 2, 0x07);
  const std::vector<PaintOp> ops = Paint(painter, "abcd");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1], (PaintOp{PaintKind::Text, 0, 1, "d", 0x07}));
  EXPECT_EQ(CursorColumn(MakeCellPainter(3, 2, 0x07)), 0);
  CellPainter full = MakeCellPainter(3, 2, 0x07);
  Paint(full, "abc");
  EXPECT_EQ(full.column, 3);
  EXPECT_EQ(CursorColumn(full), 2);  // shown in the last column, as a terminal shows it
  // A backspace there steps back from the last column, as xterm's does.
  EXPECT_EQ(Paint(full, "\bX"), (std::vector<PaintOp>{{PaintKind::Text, 1, 0, "X", 0x07}}));
}

}  // namespace
}  // namespace zsolve
