// The cursor model, and the screen operations that keep a screen in step with it. A run of
// printable text costs one scan and one append; the model is consulted only where a line ends.
// On a terminal the operations become SGR for colours, CUP and ED to clear, CUU and CUF to go
// back over a wrap, and otherwise CR, LF, BS and printable ASCII; in plain mode only text, CR,
// LF and BS arise.
#include "console/screen_writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zsolve {

namespace {

bool IsPlain(const Console& console) {
  return console.setup.plainOutput;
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

// One whose bytes on a terminal are an escape sequence.
void PushEscape(Console& console, ScreenOpKind kind) {
  Push(console, kind);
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
  if (IsPlain(console)) return;
  Push(console, kind, start, 1).scrolls = scrolls;
}

// Colours go out only with something they apply to, and only when they changed.
[[gnu::always_inline]] inline void SendAttribute(Console& console) {
  if (IsPlain(console)) return;
  if (console.sentAttribute == console.attribute) return;
  PushEscape(console, ScreenOpKind::Colours);
  console.sentAttribute = console.attribute;
}

// Most texts are short: two copies of a fixed size, overlapping where they meet, cost less
// than a call.
void CopyCells(char* to, const char* from, std::size_t count) {
  if (count >= 8 && count <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count < 4) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, count);
  }
}

// Cells at the cursor, which then moves past them; the last Text operation grows when they
// continue it, as a typed character continues its prompt.
[[gnu::always_inline]] inline void AppendText(Console& console, const char* cells,
                                              std::size_t count) {
  ScreenOutput& output = console.output;
  const std::uint32_t start = TakeText(output, count);
  CopyCells(output.text.data() + start, cells, count);
  if (IsPlain(console)) {  // a stream of lines: the text is all there is of it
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

// Printable ASCII only. A run that stops short of the last column is one append; in plain
// mode, a stream of lines, nothing wraps.
[[gnu::always_inline]] inline void DrawCells(Console& console, const char* cells,
                                             std::size_t count) {
  SendAttribute(console);
  const int columnsLeft = console.setup.width - console.column + 1;
  if (IsPlain(console) || count < static_cast<std::size_t>(columnsLeft)) {
    AppendText(console, cells, count);
    return;
  }
  DrawWrapping(console, cells, count);
}

// Bit 7 set in each byte of a word that lies outside 32-126, and no other bit.
template <typename Word>
constexpr Word NotDrawable(Word bytes) {
  constexpr Word Ones = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word HighBits = Ones * 0x80;
  const Word low = bytes & ~HighBits;  // so that no sum below carries into the next byte
  const Word atLeast32 = (low + Ones * 0x60) & HighBits;
  const Word is127 = (low + Ones) & HighBits;
  return (bytes & HighBits) | (atLeast32 ^ HighBits) | is127;
}

template <typename Word>
Word WordAt(const char* p) {
  Word bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

// The place of the first byte that NotDrawable flagged in the word read at p.
template <typename Word>
std::size_t FirstFlagged(Word flags, const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  } else {
    std::size_t i = 0;
    while (IsDrawable(static_cast<std::uint8_t>(p[i]))) ++i;
    return i;
  }
}

// The printable length of the word at p, or its size when all of it is printable.
template <typename Word>
std::size_t DrawableIn(const char* p) {
  const Word flags = NotDrawable(WordAt<Word>(p));
  return flags != 0 ? FirstFlagged(flags, p) : sizeof(Word);
}

// How many bytes at p are printable, looked at a word at a time. The last word of the text
// ends the search, overlapping bytes already found printable.
template <typename Word>
std::size_t DrawableLengthBy(const char* p, std::size_t count) {
  std::size_t i = 0;
  for (; i + 2 * sizeof(Word) <= count; i += 2 * sizeof(Word)) {
    const Word first = NotDrawable(WordAt<Word>(p + i));
    const Word second = NotDrawable(WordAt<Word>(p + i + sizeof(Word)));
    if ((first | second) == 0) continue;
    return first != 0 ? i + FirstFlagged(first, p + i)
                      : i + sizeof(Word) + FirstFlagged(second, p + i + sizeof(Word));
  }
  if (i + sizeof(Word) <= count) {
    const std::size_t run = DrawableIn<Word>(p + i);
    if (run < sizeof(Word)) return i + run;
    i += sizeof(Word);
  }
  if (i == count) return count;
  const std::size_t last = count - sizeof(Word);
  return last + DrawableIn<Word>(p + last);
}

std::size_t DrawableLength(const char* p, std::size_t count) {
  if (count >= 8) return DrawableLengthBy<std::uint64_t>(p, count);
  if (count >= 4) return DrawableLengthBy<std::uint32_t>(p, count);
  std::size_t i = 0;
  while (i < count && IsDrawable(static_cast<std::uint8_t>(p[i]))) ++i;
  return i;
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
      BackSpace(console);
      break;
    case 7:  // the bell: no sound, no cell
      break;
    default:
      DrawCell(console, byte);
  }
}

}  // namespace

void DrawText(Console& console, std::string_view text) {
  const char* p = text.data();
  std::size_t count = text.size();
  while (count > 0) {
    const std::size_t run = DrawableLength(p, count);
    if (run > 0) DrawCells(console, p, run);
    if (run == count) return;
    DrawControl(console, static_cast<std::uint8_t>(p[run]));
    p += run + 1;
    count -= run + 1;
  }
}

void DrawCell(Console& console, std::uint8_t byte) {
  const char cell = IsDrawable(byte) ? static_cast<char>(byte) : Placeholder;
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

void BackSpace(Console& console) {
  if (console.column == 1) return;
  --console.column;
  PushControl(console, ScreenOpKind::BackSpace, '\b');
}

void MoveLeft(Console& console) {
  if (console.column > 1) {
    BackSpace(console);
    return;
  }
  if (IsPlain(console) || console.line == 1) return;
  --console.line;
  console.column = console.setup.width;
  PushEscape(console, ScreenOpKind::BackOverWrap);
}

void WriteLineEnd(Console& console) {
  if (IsPlain(console)) {  // a line feed alone, without colours to send
    console.column = 1;
    PushControl(console, ScreenOpKind::LineFeed, '\n');
    return;
  }
  CarriageReturn(console);
  LineFeed(console);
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
