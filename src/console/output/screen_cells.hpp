// The screen as cells: what the core has drawn, kept from the screen operations of each flush,
// so that the whole screen can be drawn again as it was after others have drawn over it (a
// shell, while zsolve was stopped). Pure; kept only where the edge asks for it, never for plain
// output.
#pragma once

#include <vector>

#include "console/colours/text_attribute.hpp"
#include "console/output/screen_output.hpp"

namespace zsolve {

struct ScreenCell {
  char character = ' ';
  TextAttribute attribute;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct ScreenCells {
  int width = 0;  // 0: no cells kept
  int height = 0;
  std::vector<ScreenCell> cells;  // line after line
  TextAttribute cleared;          // what the last clear left in every cell
  int column = 1;                 // the cursor, counting from 1
  int line = 1;
};

// Blank cells in the attribute, as before anything is drawn, the cursor home.
ScreenCells MakeScreenCells(int width, int height, TextAttribute attribute);
// The cell at column and line, counting from 1.
const ScreenCell& KeptCellAt(const ScreenCells& screen, int column, int line);
// What the operations of output drew, and the cursor after them.
void KeepScreenOutput(ScreenCells& screen, const ScreenOutput& output);
// Appends to output the operations that draw the whole screen as kept, whatever the terminal
// shows and has in force: the colours, a clear, the cells that the clear does not leave, and the
// cursor. Returns the attribute they leave in force.
TextAttribute AppendRedraw(const ScreenCells& screen, ScreenOutput& output);

}  // namespace zsolve
