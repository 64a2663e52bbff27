// The screen drawn again from the cells the core keeps: whatever was drawn over the terminal
// meanwhile, the redraw leaves it as the same drawing leaves a terminal that nothing disturbed,
// and drawing goes on from there as if nothing had happened.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/screen_writer.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::MakeScreen;
using testing::ScreenModel;
using testing::ScriptedTerminal;
using testing::TerminalSetup;

constexpr int Width = 12;
constexpr int Height = 5;

// Each cell's character and colours, and the cursor, as the terminal shows them.
std::string Shown(const ScreenModel& screen) {
  std::ostringstream text;
  for (int row = 0; row < screen.height; ++row) {
    for (int column = 0; column < screen.width; ++column) {
      const testing::Cell& cell = testing::CellAt(screen, row, column);
      text << cell.character << '{' << cell.foreground << ',' << cell.background << '}';
    }
    text << '\n';
  }
  text << "cursor " << screen.row + 1 << ',' << screen.column + 1
       << (screen.pendingWrap ? " wrap pending" : "") << '\n';
  for (const std::string& fault : screen.faults) text << "fault: " << fault << '\n';
  return text.str();
}

using Drawing = std::function<void(Console&)>;

// A console on a terminal of Width x Height, found in its own colours (start) or, with a
// start attribute, in those; it redraws when the test says the terminal was taken again.
struct Terminal {
  ScriptedTerminal terminal;
  bool takenAgain = false;
  Console console;

  explicit Terminal(std::optional<std::uint8_t> start = std::nullopt, bool plain = false) {
    ConsoleSetup setup = plain ? testing::TextSetup() : TerminalSetup(Width, Height);
    setup.width = Width;
    setup.height = Height;
    setup.startAttribute = start;
    terminal.screen = start ? MakeScreen(Width, Height, *start & 0x0F, (*start >> 4) & 0x0F)
                            : MakeScreen(Width, Height);
    ConsoleIo io = terminal.Io();
    io.screenTakenAgain = [this] { return std::exchange(takenAgain, false); };
    console = MakeConsole(setup, std::move(io));
  }
};

struct RedrawCase {
  const char* name;
  std::optional<std::uint8_t> start;  // the start-up attribute, if the console reports one
  Drawing before;                     // drawn and flushed before the stop
  Drawing meanwhile;                  // drawn after the continue, before the next flush
  Drawing after;                      // drawn after the redraw
};

void PrintTo(const RedrawCase& c, std::ostream* out) {
  *out << c.name;
}

// What a shell does to the screen while zsolve is stopped: its own colours, text, a clear,
// and the cursor somewhere else.
constexpr std::string_view DrawnOver = "\x1b[0m\x1b[31;44mjob report\r\n\x1b[H\x1b[2J$ fg\x1b[3;7H";

class Redrawn : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(Redrawn, AsANeverDisturbedTerminalShowsTheSameDrawing) {
  const RedrawCase& c = GetParam();
  Terminal undisturbed(c.start);
  for (const Drawing& draw : {c.before, c.meanwhile, c.after}) {
    if (draw) draw(undisturbed.console);
    FlushOutput(undisturbed.console);
  }
  Terminal stopped(c.start);
  c.before(stopped.console);
  FlushOutput(stopped.console);
  Feed(stopped.terminal.screen, DrawnOver);
  stopped.takenAgain = true;
  if (c.meanwhile) c.meanwhile(stopped.console);
  FlushOutput(stopped.console);
  if (c.after) c.after(stopped.console);
  FlushOutput(stopped.console);
  EXPECT_EQ(Shown(stopped.terminal.screen), Shown(undisturbed.terminal.screen));
}

void Heading(Console& console) {
  ClearScreen(console);
  SetTextColor(console, Yellow);
  WriteLine(console, "Title");
  SetTextColor(console, LightGray);
  WriteText(console, "m1 ? ");
}

// An entry typed, then the cursor moved back into it.
void HalfTyped(Console& console) {
  Heading(console);
  SetTextColor(console, LightGreen);
  for (const char c : std::string_view("12345")) DrawCell(console, static_cast<std::uint8_t>(c));
  MoveLeft(console);
  MoveLeft(console);
}

// More lines than the screen has, the last ones brought in yellow, and the last cell written.
void Scrolled(Console& console) {
  ClearScreen(console);
  for (const char* line : {"one", "two", "three", "four"}) WriteLine(console, line);
  SetTextColor(console, Yellow);
  WriteLine(console, "five");
  WriteLine(console, "six");
  SetTextColor(console, LightGreen);
  WriteText(console, std::string(Width, '#'));
}

// An entry wider than the screen, and the cursor back over the wrap.
void Wrapped(Console& console) {
  Heading(console);
  for (int i = 0; i < Width; ++i) DrawCell(console, 'x');
  for (int i = 0; i < 9; ++i) MoveLeft(console);
}

// The very last cell filled: the terminal would hold the cursor there, the core has scrolled.
void LastCell(Console& console) {
  ClearScreen(console);
  SetTextColor(console, Yellow);
  for (int line = 1; line < Height; ++line) WriteLine(console, "line");
  WriteText(console, std::string(Width, '*'));
}

void TypeSeven(Console& console) {
  DrawCell(console, '7');
}

void MoreInAnotherColour(Console& console) {
  WriteText(console, "ab");
  SetTextColor(console, LightGray);
  WriteLine(console, "cd");
  WriteText(console, "next");
}

// Yellow on the start-up background of 0x1E is the start-up attribute itself, which the clear
// left in every cell.
void InTheClearedAttribute(Console& console) {
  SetTextColor(console, Yellow);
  WriteText(console, "yy");
}

void NothingYet(Console& console) {
  WriteText(console, "no clear");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Redrawn,
    ::testing::Values(
        RedrawCase{"HalfTypedEntry",             std::nullopt, HalfTyped, nullptr,   nullptr},
        RedrawCase{"KeyTypedWhileStopped",       std::nullopt, HalfTyped, TypeSeven, nullptr},
        RedrawCase{"DrawingGoesOnAfter",         std::nullopt, HalfTyped, nullptr,   MoreInAnotherColour},
        RedrawCase{"ScrolledInColours",          std::nullopt, Scrolled,  nullptr,   MoreInAnotherColour},
        RedrawCase{"BackOverTheWrap",            std::nullopt, Wrapped,   TypeSeven, nullptr},
        RedrawCase{"LastCellOfTheScreen",        std::nullopt, LastCell,  nullptr,   MoreInAnotherColour},
        RedrawCase{"BrightStartUpBackground",    0x9F,         HalfTyped, nullptr,   MoreInAnotherColour},
        RedrawCase{"StartUpColoursNeverCleared", 0x1E,         NothingYet, nullptr,  MoreInAnotherColour},
        RedrawCase{"BackInTheClearedAttribute",  0x1E,         HalfTyped, nullptr,   InTheClearedAttribute}),
    [](const ::testing::TestParamInfo<RedrawCase>& c) { return std::string(c.param.name); });
// clang-format on

// A stream of lines keeps no cells and is never drawn again: its bytes are the same.
TEST(PlainRedraw, NeverHappens) {
  Terminal plain(std::nullopt, true);
  plain.takenAgain = true;
  HalfTyped(plain.console);
  FlushOutput(plain.console);
  EXPECT_TRUE(plain.console.cells.cells.empty());
  EXPECT_EQ(plain.terminal.AllWritten(), "Title\nm1 ? 12345\b\b");
}

}  // namespace
}  // namespace zsolve
