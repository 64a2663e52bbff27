// The screen operations as a terminal's bytes: the text as it stands, with one fixed translation
// per escape, so that a terminal's cursor and colours follow the core's model exactly.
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

char* PutEscape(char* out, const ScreenOp& op, const ColourMap& colours) {
  switch (op.kind) {
    case ScreenOpKind::Colours:
      return Put(out,
                 std::string_view(GraphicRendition(op.attribute, colours)).substr(0, MaxOpBytes));
    case ScreenOpKind::BackOverWrap:
      return PutBackOverWrap(out, op.column);
    case ScreenOpKind::Clear:
      return Put(out, ClearEscape);
    case ScreenOpKind::Text:
    case ScreenOpKind::CarriageReturn:
    case ScreenOpKind::LineFeed:
    case ScreenOpKind::BackSpace:
      break;  // their bytes are the text's
  }
  return out;
}

bool IsEscape(ScreenOpKind kind) {
  return kind == ScreenOpKind::Colours || kind == ScreenOpKind::BackOverWrap ||
         kind == ScreenOpKind::Clear;
}

}  // namespace

std::size_t MaxTerminalBytes(const ScreenOutput& output) {
  return output.textLength + output.escapes * MaxOpBytes;
}

// The text, with each escape put in where it was drawn.
char* PutTerminalBytes(char* out, const ScreenOutput& output, const ColourMap& colours) {
  const std::string_view text(output.text.data(), output.textLength);
  std::size_t sent = 0;
  for (const ScreenOp& op : OpsOf(output)) {
    if (!IsEscape(op.kind)) continue;
    out = Put(out, text.substr(sent, op.start - sent));
    sent = op.start;
    out = PutEscape(out, op, colours);
  }
  return Put(out, text.substr(sent));
}

}  // namespace zsolve
