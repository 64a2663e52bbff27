// What the core has drawn since the last flush, as operations on a screen of cells with a
// cursor. An edge paints them into cells (a console of cells, such as the Windows console), or
// has them written as the bytes of a terminal (PutTerminalBytes): nothing is read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours/text_attribute.hpp"

namespace zsolve {

enum class ScreenOpKind : std::uint8_t {
  Colours,         // attribute is in force from here on (what a terminal is told)
  Text,            // characters from (column, line) rightwards, all on that line, in attribute
  CarriageReturn,  // the cursor to column 1
  LineFeed,        // the cursor down one line; when scrolls, the area moved up instead
  BackSpace,       // the cursor back one column
  BackOverWrap,    // the cursor from column 1 to the last column, column, of the line above
  Clear,           // every cell blank in attribute, the cursor home
  CursorTo,        // the cursor to (column, line), when the whole screen is drawn again
};

struct ScreenOp {
  ScreenOpKind kind = ScreenOpKind::Text;
  // LineFeed: the area moved up one line, and its new last line is blank in attribute.
  bool scrolls = false;
  // Text: what its cells are drawn in; LineFeed that scrolls and Clear: what the blank cells
  // get; Colours: what is put in force.
  TextAttribute attribute;
  // Counting from 1. Text: its first cell; every other kind: the cursor after it.
  int column = 1;
  int line = 1;
  // Its bytes in the ScreenOutput's text, text[start, start + length): the characters of a
  // Text, the one byte of a CarriageReturn, LineFeed or BackSpace (13, 10, 8). An escape has
  // none: start is where in the text it is sent.
  std::uint32_t start = 0;
  std::uint32_t length = 0;
};

// Plain output (not a terminal: a file, a pipe) is a stream of lines rather than a screen of
// cells: its text is all there is of it, and it has no operations.
struct ScreenOutput {
  // Whether every operation is kept, for a console of cells; a terminal's output keeps only the
  // escapes (Colours, BackOverWrap, Clear), since the text is its bytes as it stands.
  bool cells = false;
  // The operations are ops[0, opCount) (OpsOf); the rest is room, kept as the text's is.
  std::vector<ScreenOp> ops;
  std::size_t opCount = 0;
  // Every byte that stands for itself, op after op, is in text[0, textLength); the rest is room,
  // kept from one flush to the next, so that text is copied in without more ado.
  std::string text;
  std::size_t textLength = 0;
  // The number of ops that a terminal is sent an escape sequence for: Colours, BackOverWrap,
  // Clear and CursorTo. Without them, the text is the terminal's bytes as it stands.
  std::size_t escapes = 0;
  // Where the cursor stands after the last op, counting from 1: the visible cursor goes there.
  int column = 1;
  int line = 1;
};

inline std::span<const ScreenOp> OpsOf(const ScreenOutput& output) {
  return {output.ops.data(), output.opCount};
}

inline std::string_view TextOf(const ScreenOutput& output, const ScreenOp& op) {
  return std::string_view(output.text).substr(op.start, op.length);
}

// The operations that change cells, in order, each handed to its own callable: a Text with its
// characters, a scroll (the LineFeed that brings in a blank line) and a clear. The others only
// move the cursor or put colours in force.
template <typename OnText, typename OnScroll, typename OnClear>
void ForEachCellChange(const ScreenOutput& output, OnText onText, OnScroll onScroll,
                       OnClear onClear) {
  for (const ScreenOp& op : OpsOf(output)) {
    switch (op.kind) {
      case ScreenOpKind::Text:
        onText(op, TextOf(output, op));
        break;
      case ScreenOpKind::LineFeed:
        if (op.scrolls) onScroll(op);
        break;
      case ScreenOpKind::Clear:
        onClear(op);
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

// The bytes a terminal is sent for the operations (terminal_escapes.hpp lists the escapes), the
// colours drawn as the map says. PutTerminalBytes writes them at out, which has room for
// MaxTerminalBytes, and returns the end of what it wrote.
std::size_t MaxTerminalBytes(const ScreenOutput& output);
char* PutTerminalBytes(char* out, const ScreenOutput& output, const ColourMap& colours);

// No operation but Text gives more bytes than this: an SGR is at most 19 bytes
// (ESC [ 0 ; 38 ; 5 ; 255 ; 1 ; 107 m); a CUU and CUF to column 9999 are 10 bytes, a CUP to line
// and column 9999 is 12.
inline constexpr std::size_t MaxOpBytes = 64;

}  // namespace zsolve
