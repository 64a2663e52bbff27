// Turns the bytes the console core writes for a terminal into cell writes, area fills and
// scrolls, for a console driven by calls rather than escape sequences (the Windows console's
// cell API). Pure: it keeps its own cursor and says what to paint where.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zsolve {

enum class PaintKind : std::uint8_t {
  Text,       // text drawn from (column, line) to the right, in attribute
  ClearArea,  // every cell of the area blank in attribute
  ScrollUp,   // the area moves up one line; its new last line is blank in attribute
};

struct PaintOp {
  PaintKind kind = PaintKind::Text;
  int column = 0;  // from 0 at the left of the area
  int line = 0;    // from 0 at the top of the area
  std::string text;
  std::uint8_t attribute = 0x07;
  friend bool operator==(const PaintOp&, const PaintOp&) = default;
};

struct CellPainter {
  int width = 80;
  int height = 25;
  int column = 0;  // of the next character; width while a line waits to wrap
  int line = 0;
  std::uint8_t attribute = 0x07;       // for what is drawn next
  std::uint8_t startAttribute = 0x07;  // what a reset of the colours gives
  std::string held;                    // an escape sequence not complete yet
};

CellPainter MakeCellPainter(int width, int height, std::uint8_t startAttribute);

// Appends what the bytes paint to ops, in order. The bytes are those of a terminal: printable
// text, CR, LF, BS, and the sequences SGR, CUP, ED, CUU, CUD, CUF and CUB.
void PaintBytes(CellPainter& painter, std::string_view bytes, std::vector<PaintOp>& ops);

// Where the visible cursor stands: a line waiting to wrap shows it in its last column.
int CursorColumn(const CellPainter& painter);

}  // namespace zsolve
