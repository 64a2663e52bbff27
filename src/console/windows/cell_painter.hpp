// The cell operations that the core's screen operations make on a console driven by calls
// rather than escape sequences (the Windows console's cell API). Pure: the core's operations
// already say where, what and in which attribute, so nothing is read back from bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/output/screen_output.hpp"

namespace zsolve {

enum class PaintKind : std::uint8_t {
  Text,       // text drawn from (column, line) to the right, in attribute
  ClearArea,  // every cell of the area blank in attribute
  ScrollUp,   // the area moves up one line; its new last line is blank in attribute
};

struct PaintOp {
  PaintKind kind = PaintKind::Text;
  int column = 0;         // from 0 at the left of the area
  int line = 0;           // from 0 at the top of the area
  std::string_view text;  // Text: its characters, within the ScreenOutput painted
  std::uint8_t attribute = 0x07;
  friend bool operator==(const PaintOp&, const PaintOp&) = default;
};

// Appends the cell operations of output to ops, in order: one for each run of text, each
// clearing and each scroll. Cursor moves change no cell: the cursor is placed once, at
// CursorCell, after them all.
void PaintScreenOutput(const ScreenOutput& output, const ColourMap& colours,
                       std::vector<PaintOp>& ops);

struct CellPosition {
  int column = 0;  // from 0
  int line = 0;
};

// Where the visible cursor stands after the operations.
CellPosition CursorCell(const ScreenOutput& output);

}  // namespace zsolve
