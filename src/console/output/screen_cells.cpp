// The cells kept from the screen operations, and the operations that draw them again.
#include "console/output/screen_cells.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zsolve {

namespace {

std::size_t Index(const ScreenCells& screen, int column, int line) {
  return static_cast<std::size_t>(line - 1) * static_cast<std::size_t>(screen.width) +
         static_cast<std::size_t>(column - 1);
}

void KeepText(ScreenCells& screen, const ScreenOp& op, std::string_view text) {
  if (op.line < 1 || op.line > screen.height || op.column < 1) return;
  const int room = std::max(screen.width - op.column + 1, 0);
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(room));
  ScreenCell* cell = screen.cells.data() + Index(screen, op.column, op.line);
  for (std::size_t i = 0; i < count; ++i) cell[i] = ScreenCell{text[i], op.attribute};
}

// The area moves up one line; the new last line is blank in the attribute.
void KeepScroll(ScreenCells& screen, TextAttribute attribute) {
  const auto width = static_cast<std::ptrdiff_t>(screen.width);
  std::move(screen.cells.begin() + width, screen.cells.end(), screen.cells.begin());
  std::fill(screen.cells.end() - width, screen.cells.end(), ScreenCell{' ', attribute});
}

// Every cell blank: the first line is filled and copied to the others, which costs a tenth of
// filling them cell by cell, once an equation.
void KeepClear(ScreenCells& screen, TextAttribute attribute) {
  const auto width = static_cast<std::ptrdiff_t>(screen.width);
  const auto first = screen.cells.begin();
  std::fill(first, first + width, ScreenCell{' ', attribute});
  for (auto line = first + width; line != screen.cells.end(); line += width) {
    std::copy(first, first + width, line);
  }
  screen.cleared = attribute;
}

// An operation at the end of the output: of those a redraw takes, all but Text are escapes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): column, then line, as ScreenOp has them
ScreenOp& AppendOp(ScreenOutput& output, ScreenOpKind kind, int column, int line) {
  if (output.opCount == output.ops.size()) {
    output.ops.resize(std::max<std::size_t>(2 * output.ops.size(), 64));
  }
  ScreenOp& op = output.ops[output.opCount++];
  op = ScreenOp{};
  op.kind = kind;
  op.column = column;
  op.line = line;
  op.start = static_cast<std::uint32_t>(output.textLength);  // an escape goes where the text is
  if (kind != ScreenOpKind::Text) ++output.escapes;
  return op;
}

void AppendColours(ScreenOutput& output, TextAttribute attribute, int column, int line) {
  AppendOp(output, ScreenOpKind::Colours, column, line).attribute = attribute;
}

// Cells of one line, all in the attribute of the first, drawn from its column.
void AppendRun(ScreenOutput& output, const ScreenCell* cells, std::size_t count, int column,
               int line) {
  if (output.text.size() - output.textLength < count) {
    output.text.resize(std::max(2 * output.text.size(), output.textLength + count));
  }
  ScreenOp& op = AppendOp(output, ScreenOpKind::Text, column, line);
  op.attribute = cells[0].attribute;
  op.start = static_cast<std::uint32_t>(output.textLength);
  op.length = static_cast<std::uint32_t>(count);
  for (std::size_t i = 0; i < count; ++i) output.text[output.textLength + i] = cells[i].character;
  output.textLength += count;
}

// One line's cells up to the last that the clear did not leave as it is, in runs of one
// attribute, the colours sent where they change. Returns the attribute in force after them.
TextAttribute AppendLine(const ScreenCells& screen, int line, TextAttribute inForce,
                         ScreenOutput& output) {
  const ScreenCell* cells = &screen.cells[Index(screen, 1, line)];
  const ScreenCell blank{' ', screen.cleared};
  int end = screen.width;
  while (end > 0 && cells[end - 1] == blank) --end;
  if (end == 0) return inForce;
  if (line > 1) AppendOp(output, ScreenOpKind::CursorTo, 1, line);
  for (int start = 0; start < end;) {
    int stop = start + 1;
    while (stop < end && cells[stop].attribute == cells[start].attribute) ++stop;
    if (cells[start].attribute != inForce) {
      inForce = cells[start].attribute;
      AppendColours(output, inForce, start + 1, line);
    }
    AppendRun(output, cells + start, static_cast<std::size_t>(stop - start), start + 1, line);
    start = stop;
  }
  return inForce;
}

}  // namespace

ScreenCells MakeScreenCells(int width, int height, TextAttribute attribute) {
  ScreenCells screen;
  screen.width = width;
  screen.height = height;
  screen.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      ScreenCell{' ', attribute});
  screen.cleared = attribute;
  return screen;
}

const ScreenCell& KeptCellAt(const ScreenCells& screen, int column, int line) {
  return screen.cells[Index(screen, column, line)];
}

void KeepScreenOutput(ScreenCells& screen, const ScreenOutput& output) {
  if (screen.width == 0) return;
  ForEachCellChange(
      output, [&](const ScreenOp& op, std::string_view text) { KeepText(screen, op, text); },
      [&](const ScreenOp& op) { KeepScroll(screen, op.attribute); },
      [&](const ScreenOp& op) { KeepClear(screen, op.attribute); });
  screen.column = output.column;
  screen.line = output.line;
}

TextAttribute AppendRedraw(const ScreenCells& screen, ScreenOutput& output) {
  TextAttribute inForce = screen.cleared;
  AppendColours(output, inForce, screen.column, screen.line);
  AppendOp(output, ScreenOpKind::Clear, 1, 1).attribute = inForce;
  for (int line = 1; line <= screen.height; ++line) {
    inForce = AppendLine(screen, line, inForce, output);
  }
  AppendOp(output, ScreenOpKind::CursorTo, screen.column, screen.line);
  return inForce;
}

}  // namespace zsolve
