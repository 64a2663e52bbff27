// The cursor model and the bytes that keep a terminal in step with it. On a terminal the
// sequences written are: SGR (ESC [ ... m) for colours, CUP (ESC [ H) and ED (ESC [ 2 J) to
// clear, CUU (ESC [ A) and CUF (ESC [ n C) to go back over a wrap; the rest is CR, LF, BS and
// printable ASCII. In plain mode only printable ASCII, CR, LF and BS are written.
#include "console/screen_writer.hpp"

#include <string>

namespace zsolve {

namespace {

bool IsPlain(const Console& console) {
  return console.setup.plainOutput;
}

// Colours go out only with something they apply to, and only when they changed.
void SendAttribute(Console& console) {
  if (IsPlain(console)) return;
  if (console.sentAttribute == console.attribute) return;
  console.output += GraphicRendition(console.attribute, console.colours);
  console.sentAttribute = console.attribute;
}

bool IsDrawable(std::uint8_t byte) {
  return byte >= 32 && byte < 127;
}

}  // namespace

void DrawCell(Console& console, std::uint8_t byte) {
  SendAttribute(console);
  console.output += IsDrawable(byte) ? static_cast<char>(byte) : Placeholder;
  ++console.column;
  if (IsPlain(console) || console.column <= console.setup.width) return;
  // The terminal would hold the cursor in the last column until the next character; CR LF
  // now puts it where the model has it, and scrolls at the bottom as the model does.
  CarriageReturn(console);
  LineFeed(console);
}

void CarriageReturn(Console& console) {
  console.output += '\r';
  console.column = 1;
}

void LineFeed(Console& console) {
  // The line a scroll brings in is blank in the attribute in force (background colour erase).
  SendAttribute(console);
  console.output += '\n';
  if (IsPlain(console)) {
    console.column = 1;  // a stream of lines: the next byte starts one
    return;
  }
  if (console.line < console.setup.height) ++console.line;
}

void BackSpace(Console& console) {
  if (console.column == 1) return;
  console.output += '\b';
  --console.column;
}

void MoveLeft(Console& console) {
  if (console.column > 1) {
    BackSpace(console);
    return;
  }
  if (IsPlain(console) || console.line == 1) return;
  console.output += "\x1b[A";
  if (console.setup.width > 1) {
    console.output += "\x1b[" + std::to_string(console.setup.width - 1) + "C";
  }
  --console.line;
  console.column = console.setup.width;
}

void WriteLineEnd(Console& console) {
  if (!IsPlain(console)) CarriageReturn(console);
  LineFeed(console);
}

void ClearArea(Console& console) {
  if (IsPlain(console)) {
    if (console.column != 1) WriteLineEnd(console);
    return;
  }
  SendAttribute(console);
  console.output += "\x1b[H\x1b[2J";
  console.column = 1;
  console.line = 1;
}

}  // namespace zsolve
