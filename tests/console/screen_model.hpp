// A small terminal for the tests: replays the bytes the console writes into cells with colours,
// as an xterm-like terminal with background colour erase would, and records every byte or
// sequence that a terminal would take for something else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zsolve::testing {

// A palette index 0-15, or Own for the terminal's own colour.
inline constexpr int Own = -1;

struct Cell {
  char character = ' ';
  int foreground = Own;
  int background = Own;
};

struct ScreenModel {
  int width = 80;
  int height = 25;
  std::vector<Cell> cells;
  int row = 0;  // counting from 0
  int column = 0;
  bool pendingWrap = false;  // drawn in the last column; the next character wraps first
  int foreground = Own;
  int background = Own;
  std::vector<std::string> faults;  // what a real terminal would not have shown as meant
  std::string held;                 // an escape sequence split between two feeds
};

ScreenModel MakeScreen(int width, int height, int foreground = Own, int background = Own);
void Feed(ScreenModel& screen, std::string_view bytes);
const Cell& CellAt(const ScreenModel& screen, int row, int column);
// The characters of one row, trailing blanks removed.
std::string RowText(const ScreenModel& screen, int row);

}  // namespace zsolve::testing
