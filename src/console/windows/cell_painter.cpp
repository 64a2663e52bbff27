// Screen operations as cell operations: positions from 0, attributes as cell attributes.
#include "console/windows/cell_painter.hpp"

namespace zsolve {

void PaintScreenOutput(const ScreenOutput& output, const ColourMap& colours,
                       std::vector<PaintOp>& ops) {
  for (const ScreenOp& op : OpsOf(output)) {
    const std::uint8_t attribute = CellAttribute(op.attribute, colours);
    switch (op.kind) {
      case ScreenOpKind::Text:
        ops.push_back(
            PaintOp{PaintKind::Text, op.column - 1, op.line - 1, TextOf(output, op), attribute});
        break;
      case ScreenOpKind::LineFeed:
        if (op.scrolls) ops.push_back(PaintOp{PaintKind::ScrollUp, 0, 0, {}, attribute});
        break;
      case ScreenOpKind::Clear:
        ops.push_back(PaintOp{PaintKind::ClearArea, 0, 0, {}, attribute});
        break;
      case ScreenOpKind::Colours:  // each text says its attribute
      case ScreenOpKind::CarriageReturn:
      case ScreenOpKind::BackSpace:
      case ScreenOpKind::BackOverWrap:
      case ScreenOpKind::CursorTo:
        break;
    }
  }
}

CellPosition CursorCell(const ScreenOutput& output) {
  return CellPosition{output.column - 1, output.line - 1};
}

}  // namespace zsolve
