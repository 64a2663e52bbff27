// The screen operations as a terminal's bytes: one fixed translation per operation, so that a
// terminal's cursor and colours follow the core's model exactly.
#include <charconv>
#include <cstring>

#include "console/screen_output.hpp"
#include "console/terminal_escapes.hpp"

namespace zsolve {

namespace {

char* Put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// CUU, then CUF to the last column.
char* PutBackOverWrap(char* out, int lastColumn) {
  out = Put(out, CursorUpEscape);
  if (lastColumn <= 1) return out;
  out = Put(out, ControlSequenceIntroducer);
  out = std::to_chars(out, out + 10, lastColumn - 1).ptr;
  *out++ = 'C';
  return out;
}

// CUP.
char* PutCursorTo(char* out, int column, int line) {
  out = Put(out, ControlSequenceIntroducer);
  out = std::to_chars(out, out + 10, line).ptr;
  *out++ = ';';
  out = std::to_chars(out, out + 10, column).ptr;
  *out++ = 'H';
  return out;
}

char* PutOp(char* out, const ScreenOutput& output, const ScreenOp& op, const ColourMap& colours) {
  switch (op.kind) {
    case ScreenOpKind::Colours:
      return Put(out,
                 std::string_view(GraphicRendition(op.attribute, colours)).substr(0, MaxOpBytes));
    case ScreenOpKind::Text:
    case ScreenOpKind::CarriageReturn:
    case ScreenOpKind::LineFeed:
    case ScreenOpKind::BackSpace:
      return Put(out, TextOf(output, op));
    case ScreenOpKind::BackOverWrap:
      return PutBackOverWrap(out, op.column);
    case ScreenOpKind::Clear:
      return Put(out, ClearEscape);
    case ScreenOpKind::CursorTo:
      return PutCursorTo(out, op.column, op.line);
  }
  return out;
}

}  // namespace

std::size_t MaxTerminalBytes(const ScreenOutput& output) {
  return output.textLength + output.opCount * MaxOpBytes;
}

char* PutTerminalBytes(char* out, const ScreenOutput& output, const ColourMap& colours) {
  for (const ScreenOp& op : OpsOf(output)) out = PutOp(out, output, op, colours);
  return out;
}

}  // namespace zsolve
