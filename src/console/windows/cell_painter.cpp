// Screen operations as cell operations: positions from 0, attributes as cell attributes.
#include "console/windows/cell_painter.hpp"

namespace zsolve {

// The views put in ops point into output's text, so output must stay unchanged until ops are
// painted.
void PaintScreenOutput(const ScreenOutput& output, const ColourMap& colours,
                       std::vector<PaintOp>& ops) {
  const auto cell = [&](const ScreenOp& op) { return CellAttribute(op.attribute, colours); };
  ForEachCellChange(
      output,
      [&](const ScreenOp& op, std::string_view text) {
        ops.push_back(PaintOp{PaintKind::Text, op.column - 1, op.line - 1, text, cell(op)});
      },
      [&](const ScreenOp& op) {
        ops.push_back(PaintOp{PaintKind::ScrollUp, 0, 0, {}, cell(op)});
      },
      [&](const ScreenOp& op) {
        ops.push_back(PaintOp{PaintKind::ClearArea, 0, 0, {}, cell(op)});
      });
}

CellPosition CursorCell(const ScreenOutput& output) {
  // Read from output itself, since a cursor move leaves no PaintOp to derive it from.
  return CellPosition{output.column - 1, output.line - 1};
}

}  // namespace zsolve
