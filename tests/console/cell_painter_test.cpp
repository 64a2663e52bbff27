// What the console core draws, painted into cells as the Windows edge paints it, must show what
// a terminal shows for the bytes made from the same screen operations: both are replayed here
// side by side, from each flush.
#include "console/windows/cell_painter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/output/screen_output.hpp"
#include "console_palettes.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::ScreenModel;
using testing::ScriptedTerminal;
using testing::Typed;

// One character cell as a Windows console holds it: the low four bits of the attribute are the
// foreground and the high four the background, so 0x07 is colour 7 on colour 0.
struct PaintedCell {
  char character = ' ';
  std::uint8_t attribute = 0x07;
};

// The cells of the window, changed by the operations as the Windows edge's calls change them.
struct PaintedScreen {
  int width;
  int height;
  std::vector<PaintedCell> cells;
  // Apply never moves this, since the operations carry no cursor; PaintingIo sets it once per
  // flush.
  CellPosition cursor;

  // Every cell starts as a blank in the start-up attribute. The terminal model must start with the
  // same colours, or cells that no operation touches would already differ.
  PaintedScreen(int w, int h, std::uint8_t attribute)
      : width(w), height(h), cells(static_cast<std::size_t>(w * h), PaintedCell{' ', attribute}) {}

  PaintedCell& At(int line, int column) {
    return cells[static_cast<std::size_t>(line) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(column)];
  }

  // The blanks take the attribute too, because the background of a blank is visible and is
  // compared.
  void FillLine(int line, std::uint8_t attribute) {
    for (int column = 0; column < width; ++column) At(line, column) = {' ', attribute};
  }

  // Replays one operation on the cells. A failed ASSERT returns from this call only; the caller's
  // loop still goes on to the next operation, so later failures may follow from the first.
  void Apply(const PaintOp& op) {
    switch (op.kind) {
      case PaintKind::Text:
        ASSERT_GE(op.column, 0);
        ASSERT_TRUE(op.line >= 0 && op.line < height) << "text off the area";
        // A text may end exactly at the edge but not pass it: at width 12, twelve characters from
        // column 0 give 12 <= 12, while from column 1 they fail. Texts are never wrapped here; the
        // painter has to split them.
        ASSERT_LE(op.column + static_cast<int>(op.text.size()), width) << "text past the edge";
        for (std::size_t i = 0; i < op.text.size(); ++i) {
          At(op.line, op.column + static_cast<int>(i)) = {op.text[i], op.attribute};
        }
        break;
      case PaintKind::ClearArea:
        for (int line = 0; line < height; ++line) FillLine(line, op.attribute);
        break;
      case PaintKind::ScrollUp:
        // Going from the top down, each line is read before it is overwritten; the other direction
        // would copy the bottom line into all of them. In a window one line high nothing is copied
        // and only the fill below happens.
        for (int line = 0; line + 1 < height; ++line) {
          for (int column = 0; column < width; ++column) At(line, column) = At(line + 1, column);
        }
        FillLine(height - 1, op.attribute);
        break;
    }
  }
};

std::string TerminalBytes(const ScreenOutput& output, const ColourMap& colours) {
  std::string bytes(MaxTerminalBytes(output), '\0');
  // The buffer is first made as large as the output can need, then cut to what was written:
  // PutTerminalBytes returns the end of its bytes, so the difference from the start is their
  // length.
  bytes.resize(
      static_cast<std::size_t>(PutTerminalBytes(bytes.data(), output, colours) - bytes.data()));
  return bytes;
}

std::vector<PaintOp> Paints(const ScreenOutput& output, const ColourMap& colours) {
  std::vector<PaintOp> ops;
  PaintScreenOutput(output, colours, ops);
  return ops;
}

// Each flush goes both ways: painted into the cells, and as bytes to the scripted terminal.
ConsoleIo PaintingIo(ScriptedTerminal& terminal, PaintedScreen& painted) {
  ConsoleIo io = terminal.Io();
  // The write function is copied into the lambda, but the painted screen is held by reference and
  // must outlive the console that gets this io. Both sides are fed from the same output and colour
  // map in one call, so they cannot drift apart by a flush.
  io.paint = [write = io.write, &painted](const ScreenOutput& output, const ColourMap& colours) {
    write(TerminalBytes(output, colours));
    for (const PaintOp& op : Paints(output, colours)) painted.Apply(op);
    painted.cursor = CursorCell(output);
  };
  return io;
}

int Foreground(std::uint8_t attribute) {
  return attribute & 0x0F;
}

// For 0xCF the three low background bits give 4 and the top bit adds 8, which makes 12; Foreground
// gives 15 for the same attribute.
int Background(std::uint8_t attribute) {
  return ((attribute >> 4) & 7) | ((attribute & 0x80) ? 8 : 0);
}

// Every cell and the cursor of the painted window against the terminal model. A blank shows
// only its background, so its foreground is not compared.
void ExpectSameScreen(PaintedScreen& painted, const ScreenModel& terminal) {
  // The first cell that differs ends the comparison, and the cursor is then not looked at.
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
  EXPECT_EQ(painted.cursor.line, terminal.row);
  EXPECT_EQ(painted.cursor.column, terminal.column);
  // A terminal that has just filled the last column may hold the cursor there until the next
  // character. A flush must not end in that state, which a cell position cannot express.
  EXPECT_FALSE(terminal.pendingWrap);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
}

// A scripted use of the console: the keys are queued as terminal input before the run function
// starts, so a run that reads a line needs its keys here, the Enter included.
struct Session {
  const char* name;
  std::uint8_t startAttribute;
  std::deque<std::string> keys;
  std::function<void(Console&)> run;
};

void ExpectPaintedAsOnATerminal(const Session& session, int width, int height) {
  SCOPED_TRACE(session.name);
  ScriptedTerminal terminal;
  // The start-up attribute goes to three places: the terminal model here, the painted cells and
  // the console setup. All three must agree for the screens to be comparable.
  terminal.screen = testing::MakeScreen(width, height, Foreground(session.startAttribute),
                                        Background(session.startAttribute));
  terminal.input = session.keys;
  PaintedScreen painted(width, height, session.startAttribute);
  ConsoleSetup setup = testing::TerminalSetup(width, height);
  setup.startAttribute = session.startAttribute;
  Console console = MakeConsole(setup, PaintingIo(terminal, painted));
  session.run(console);
  // What the session drew last may still be buffered, and neither screen would show it without
  // this flush.
  FlushOutput(console);
  // Guards against an empty comparison: two untouched blank screens would match and prove nothing.
  ASSERT_FALSE(terminal.writes.empty());
  ExpectSameScreen(painted, terminal.screen);
}

// A console of 12 by 4 cells, so that the sessions wrap and scroll.
TEST(CellPainter, PaintsWhatATerminalShowsForTheSameOperations) {
  const std::vector<Session> sessions = {
      {"full-width line then a line end",
       0x07,
       {},
       [](Console& c) {
         // Exactly twelve characters fill the line, so the line end arrives just when a terminal
         // may be holding back its wrap.
         WriteLine(c, "0123456789ab");
         WriteText(c, "next");
       }},
      {"text wrapping into the next line",
       0x1E,
       {},
       [](Console& c) { WriteText(c, "0123456789abcdef"); }},
      {"text wrapping twice, with control bytes among it",
       0x07,
       {},
       [](Console& c) { WriteText(c, "0123456789abcdefghijklmnopq\ax\by\rz\x01\xff"); }},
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
         // The screen is cleared once in the start-up attribute and again after a colour has been
         // set, so that both fills are compared.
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
         // The prompt takes 7 columns and the 13 letters typed after it reach 20, so the entry
         // runs into a second line. The keys then delete two letters, step left twice and jump
         // home, back over the wrap, before the 9 is typed.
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
  for (const Session& session : sessions) ExpectPaintedAsOnATerminal(session, 12, 4);
}

// Every start-up attribute, before and after each of the program's colours, against the
// colours a terminal shows for the SGR made of the same attribute.
TEST(CellPainter, EveryAttributeIsPaintedAsATerminalShowsIt) {
  // The counter is an int because an eight-bit one would go from 255 back to 0 and the loop would
  // never end.
  for (int bits = 0; bits < 256; ++bits) {
    const Session session{"every colour on this start-up attribute",
                          static_cast<std::uint8_t>(bits),
                          {},
                          [](Console& c) {
                            // Two line ends put the text on the bottom line of the three, so the
                            // last line end scrolls in whichever colour was set last. The four
                            // letters stay within the 6 columns.
                            WriteLine(c, "");
                            WriteLine(c, "");
                            WriteText(c, "a");
                            for (const std::uint8_t colour : {LightGray, LightGreen, Yellow}) {
                              SetTextColor(c, colour);
                              WriteText(c, "b");
                            }
                            WriteLine(c, "");  // scrolls
                          }};
    SCOPED_TRACE("start-up attribute " + std::to_string(bits));
    ExpectPaintedAsOnATerminal(session, 6, 3);
  }
}

ScreenOutput Drawn(int width, int height, const std::function<void(Console&)>& run) {
  ScreenOutput kept;
  ConsoleIo io;
  // Each flush replaces the one before, so only the last is returned. A run should therefore only
  // draw: no read or write function is set, and output flushed midway would be lost.
  io.paint = [&kept](const ScreenOutput& output, const ColourMap&) { kept = output; };
  ConsoleSetup setup = testing::TerminalSetup(width, height);
  setup.startAttribute = 0x07;
  Console console = MakeConsole(setup, io);
  run(console);
  FlushOutput(console);
  return kept;
}

// As the console of Drawn paints them: its map is a terminal's, which draws each palette colour
// on a known background as itself.
std::vector<PaintOp> Paints(const ScreenOutput& output) {
  return Paints(output, TerminalColourMap(TerminalColours{}));
}

TEST(CellPainter, OneOperationPerRunOfTextInOneAttribute) {
  const ScreenOutput output = Drawn(20, 5, [](Console& c) {
    WriteText(c, "ab");
    SetTextColor(c, Yellow);
    WriteLine(c, "cd");
    // The backspace moves the cursor to column 1, so X starts a new run there, over the f, instead
    // of joining "ef".
    WriteText(c, "ef\bX");
    // Separate writes in one attribute that follow on from each other must still join into one
    // run, "X123". It starts at column 1 and is 4 long, which leaves the cursor at column 5.
    for (const char key : {'1', '2', '3'}) WriteText(c, std::string(1, key));
  });
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "ab", 0x07},
      {PaintKind::Text, 2, 0, "cd", 0x0E},
      {PaintKind::Text, 0, 1, "ef", 0x0E},
      {PaintKind::Text, 1, 1, "X123", 0x0E},
  };
  EXPECT_EQ(Paints(output), expected);
  EXPECT_EQ(CursorCell(output).column, 5);
  EXPECT_EQ(CursorCell(output).line, 1);
}

TEST(CellPainter, ATextAsWideAsTheLineEndsItsRunThere) {
  const ScreenOutput output = Drawn(3, 2, [](Console& c) { WriteText(c, "abcdefg"); });
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "abc", 0x07},
      {PaintKind::Text, 0, 1, "def", 0x07},
      {PaintKind::ScrollUp, 0, 0, "", 0x07},
      {PaintKind::Text, 0, 1, "g", 0x07},
  };
  EXPECT_EQ(Paints(output), expected);
  EXPECT_EQ(CursorCell(output).column, 1);
  EXPECT_EQ(CursorCell(output).line, 1);
}

TEST(CellPainter, LineFeedAtTheBottomScrollsInTheCurrentAttribute) {
  const ScreenOutput output = Drawn(10, 2, [](Console& c) {
    WriteLine(c, "a");
    // Only the low four bits count as the text colour: 0x12 gives 0x02, with background 0 kept
    // from the start-up attribute. The line brought in by the scroll is expected in this colour,
    // not in 0x07.
    SetTextColor(c, 0x12);
    WriteLine(c, "b");
  });
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "a", 0x07},
      {PaintKind::Text, 0, 1, "b", 0x02},
      {PaintKind::ScrollUp, 0, 0, "", 0x02},
  };
  EXPECT_EQ(Paints(output), expected);
  EXPECT_EQ(CursorCell(output).line, 1);
}

// The cells get the colours the console's palette is drawn in for contrast, as a terminal is
// sent them: on black on bright white (Campbell), yellow is painted in magenta on light grey.
TEST(CellPainter, PaintsTheColoursChosenForThePalette) {
  std::vector<PaintOp> painted;
  ConsoleIo io;
  io.paint = [&painted](const ScreenOutput& output, const ColourMap& colours) {
    painted = Paints(output, colours);
  };
  ConsoleSetup setup = testing::TerminalSetup(20, 5);
  setup.startAttribute = 0xF0;
  setup.palette = testing::CampbellPalette;
  Console console = MakeConsole(setup, io);
  SetTextColor(console, Yellow);
  WriteText(console, "a");
  SetTextColor(console, LightGray);
  WriteText(console, "b");
  FlushOutput(console);
  // Both cells get background 7 although the start-up background is 15. Yellow becomes foreground
  // 5, hence 0x75, and light grey, which would vanish on that background, becomes foreground 0,
  // hence 0x70.
  const std::vector<PaintOp> expected = {
      {PaintKind::Text, 0, 0, "a", 0x75},
      {PaintKind::Text, 1, 0, "b", 0x70},
  };
  EXPECT_EQ(painted, expected);
}

}  // namespace
}  // namespace zsolve
