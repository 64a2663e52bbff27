// The cursor model, and the screen operations that keep a screen in step with it. A run of
// printable text costs one scan and one append; the model is consulted only where a line ends.
// On a terminal the operations become the escapes listed in terminal_escapes.hpp, and otherwise
// CR, LF, BS and printable ASCII; in plain mode only text, CR, LF and BS arise.
#include "console/screen_writer.hpp"

#include <algorithm>
#include <cstring>

#include "console/printable_run.hpp"

namespace zsolve {

namespace {

bool IsPlain(const Console& console) {
  return console.setup.plainOutput;
}

// A console of cells is handed every operation; a terminal is sent the text as it stands, with
// the escape sequences marked where they go in it.
bool WantsCells(const Console& console) {
  return console.output.cells;
}

[[gnu::noinline]] void GrowOps(ScreenOutput& output) {
  output.ops.resize(std::max<std::size_t>(2 * output.ops.size(), 64));
}

// An operation at the cursor as it now stands, in the current attribute.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): start and length, as ScreenOp has them
ScreenOp& Push(Console& console, ScreenOpKind kind, std::uint32_t start = 0,
               std::uint32_t length = 0) {
  ScreenOutput& output = console.output;
  if (output.opCount == output.ops.size()) GrowOps(output);
  ScreenOp& op = output.ops[output.opCount++];
  op.kind = kind;
  op.scrolls = false;
  op.attribute = console.attribute;
  op.column = console.column;
  op.line = console.line;
  op.start = start;
  op.length = length;
  return op;
}

// One whose bytes on a terminal are an escape sequence, sent where the text has come to.
void PushEscape(Console& console, ScreenOpKind kind) {
  Push(console, kind, static_cast<std::uint32_t>(console.output.textLength));
  ++console.output.escapes;
}

[[gnu::noinline]] void GrowText(ScreenOutput& output, std::size_t count) {
  output.text.resize(std::max(2 * output.text.size(), output.textLength + count));
}

// The place of count more bytes at the end of the text, which now count as written.
std::uint32_t TakeText(ScreenOutput& output, std::size_t count) {
  if (output.text.size() - output.textLength < count) GrowText(output, count);
  const auto start = static_cast<std::uint32_t>(output.textLength);
  output.textLength += count;
  return start;
}

// A cursor move that a terminal is sent as the one byte it stands for. In plain mode the byte
// is all there is of it.
[[gnu::always_inline]] inline void PushControl(Console& console, ScreenOpKind kind, char byte,
                                               bool scrolls = false) {
  const std::uint32_t start = TakeText(console.output, 1);
  console.output.text[start] = byte;
  if (!WantsCells(console)) return;
  Push(console, kind, start, 1).scrolls = scrolls;
}

// Colours go out only with something they apply to, and only when they changed.
[[gnu::always_inline]] inline void SendAttribute(Console& console) {
  if (IsPlain(console)) return;
  if (console.sentAttribute == console.attribute) return;
  PushEscape(console, ScreenOpKind::Colours);
  console.sentAttribute = console.attribute;
}

// Cells at the cursor, which then moves past them; the last Text operation grows when they
// continue it, as a typed character continues its prompt. On a screen only: plain output has
// its cells appended by DrawCells.
[[gnu::always_inline]] inline void AppendText(Console& console, const char* cells,
                                              std::size_t count) {
  ScreenOutput& output = console.output;
  const std::uint32_t start = TakeText(output, count);
  std::memcpy(output.text.data() + start, cells, count);
  if (!WantsCells(console)) {
    console.column += static_cast<int>(count);
    return;
  }
  const auto length = static_cast<std::uint32_t>(count);
  if (output.opCount > 0) {
    ScreenOp& last = output.ops[output.opCount - 1];
    if (last.kind == ScreenOpKind::Text && last.line == console.line &&
        last.column + static_cast<int>(last.length) == console.column &&
        last.attribute == console.attribute) {
      last.length += length;
      console.column += static_cast<int>(count);
      return;
    }
  }
  Push(console, ScreenOpKind::Text, start, length);
  console.column += static_cast<int>(count);
}

// A run longer than the room left on its line: cut where each line ends.
[[gnu::noinline]] void DrawWrapping(Console& console, const char* cells, std::size_t count) {
  for (;;) {
    const int columnsLeft = console.setup.width - console.column + 1;
    const auto room = static_cast<std::size_t>(columnsLeft);
    const std::size_t run = count < room ? count : room;
    AppendText(console, cells, run);
    if (console.column <= console.setup.width) return;
    // The terminal would hold the cursor in the last column until the next character; CR LF
    // now puts it where the model has it, and scrolls at the bottom as the model does.
    CarriageReturn(console);
    LineFeed(console);
    cells += run;
    count -= run;
    if (count == 0) return;
  }
}

// On a terminal: a run that stops short of the last column is one append, a longer one wraps.
[[gnu::noinline]] void DrawCellsOnScreen(Console& console, const char* cells, std::size_t count) {
  SendAttribute(console);
  const int columnsLeft = console.setup.width - console.column + 1;
  if (count < static_cast<std::size_t>(columnsLeft)) {
    AppendText(console, cells, count);
    return;
  }
  DrawWrapping(console, cells, count);
}

// Printable ASCII only. Plain output, a stream of lines, has no colours and nothing wraps: its
// cells are appended here, and the screen's bookkeeping stays out of the way of that path.
[[gnu::always_inline]] inline void DrawCells(Console& console, const char* cells,
                                             std::size_t count) {
  if (!IsPlain(console)) {
    DrawCellsOnScreen(console, cells, count);
    return;
  }
  ScreenOutput& output = console.output;
  const std::uint32_t start = TakeText(output, count);
  std::memcpy(output.text.data() + start, cells, count);
  console.column += static_cast<int>(count);
}

// A byte that is not printable: a cursor move, nothing, or one placeholder cell.
void DrawControl(Console& console, std::uint8_t byte) {
  switch (byte) {
    case 13:
      CarriageReturn(console);
      break;
    case 10:
      LineFeed(console);
      break;
    case 8:
      CursorBack(console);
      break;
    case 7:  // the bell: no sound, no cell
      break;
    default:
      DrawCell(console, byte);
  }
}

// A text with something not printable in it: run after run, each followed by the byte that
// ended it.
[[gnu::noinline]] void DrawMixedText(Console& console, const char* p, std::size_t count) {
  while (count > 0) {
    const std::size_t run = PrintableLength(p, count);
    if (run > 0) DrawCells(console, p, run);
    if (run == count) return;
    DrawControl(console, static_cast<std::uint8_t>(p[run]));
    p += run + 1;
    count -= run + 1;
  }
}

}  // namespace

// Most texts are printable through and through: one check, then one run.
void DrawText(Console& console, std::string_view text) {
  const char* p = text.data();
  const std::size_t count = text.size();
  if (!IsAllPrintable(p, count)) {
    DrawMixedText(console, p, count);
  } else if (count > 0) {
    DrawCells(console, p, count);
  }
}

void DrawLine(Console& console, std::string_view text) {
  const char* p = text.data();
  const std::size_t count = text.size();
  if (!IsPlain(console) || !IsAllPrintable(p, count)) {
    DrawText(console, text);
    WriteLineEnd(console);
    return;
  }
  // Plain output: the text and its line feed in one piece.
  ScreenOutput& output = console.output;
  const std::uint32_t start = TakeText(output, count + 1);
  std::memcpy(output.text.data() + start, p, count);
  output.text[start + count] = '\n';
  console.column = 1;
}

void DrawCell(Console& console, std::uint8_t byte) {
  const char cell = IsPrintable(byte) ? static_cast<char>(byte) : Placeholder;
  DrawCells(console, &cell, 1);
}

void CarriageReturn(Console& console) {
  console.column = 1;
  PushControl(console, ScreenOpKind::CarriageReturn, '\r');
}

void LineFeed(Console& console) {
  // The line a scroll brings in is blank in the attribute in force (background colour erase).
  SendAttribute(console);
  if (IsPlain(console)) {
    console.column = 1;  // a stream of lines: the next byte starts one
    PushControl(console, ScreenOpKind::LineFeed, '\n');
    return;
  }
  const bool scrolls = console.line >= console.setup.height;
  if (!scrolls) ++console.line;
  PushControl(console, ScreenOpKind::LineFeed, '\n', scrolls);
}

void CursorBack(Console& console) {
  if (console.column == 1) return;
  --console.column;
  PushControl(console, ScreenOpKind::BackSpace, '\b');
}

void MoveLeft(Console& console) {
  if (console.column > 1) {
    CursorBack(console);
    return;
  }
  if (IsPlain(console) || console.line == 1) return;
  --console.line;
  console.column = console.setup.width;
  PushEscape(console, ScreenOpKind::BackOverWrap);
}

namespace {

[[gnu::noinline]] void EndLineOnScreen(Console& console) {
  CarriageReturn(console);
  LineFeed(console);
}

}  // namespace

void WriteLineEnd(Console& console) {
  if (!IsPlain(console)) {
    EndLineOnScreen(console);
    return;
  }
  // A line feed alone, without colours to send.
  console.column = 1;
  const std::uint32_t start = TakeText(console.output, 1);
  console.output.text[start] = '\n';
}

void ClearArea(Console& console) {
  if (IsPlain(console)) {
    if (console.column != 1) WriteLineEnd(console);
    return;
  }
  SendAttribute(console);
  console.column = 1;
  console.line = 1;
  PushEscape(console, ScreenOpKind::Clear);
}

}  // namespace zsolve
