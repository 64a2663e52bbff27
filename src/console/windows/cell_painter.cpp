// The cursor and colours of a terminal, replayed from its bytes into paint operations. The
// console core writes whole sequences and a CR LF right after a character in the last column;
// the rest (a split sequence, a character at a line waiting to wrap) is handled as a terminal
// handles it.
#include "console/windows/cell_painter.hpp"

#include <algorithm>
#include <cstddef>

#include "console/palette.hpp"

namespace zsolve {

namespace {

constexpr char Escape = '\x1b';
constexpr std::size_t MaxParameters = 8;

void SetForeground(CellPainter& painter, int colour) {
  painter.attribute = static_cast<std::uint8_t>((painter.attribute & 0xF0) | colour);
}

// The background's colour in bits 4-6 and its intensity in bit 7.
void SetBackground(CellPainter& painter, int colour) {
  painter.attribute = static_cast<std::uint8_t>((painter.attribute & 0x0F) | (colour << 4));
}

void SelectGraphicRendition(CellPainter& painter, const int* parameters, std::size_t count) {
  if (count == 0) painter.attribute = painter.startAttribute;
  for (std::size_t i = 0; i < count; ++i) {
    const int p = parameters[i];
    if (p == 0) {
      painter.attribute = painter.startAttribute;
    } else if (p >= 30 && p <= 37) {
      SetForeground(painter, SwapRedAndBlue(p - 30));
    } else if (p >= 90 && p <= 97) {
      SetForeground(painter, 8 | SwapRedAndBlue(p - 90));
    } else if (p == 39) {
      SetForeground(painter, painter.startAttribute & 0x0F);
    } else if (p >= 40 && p <= 47) {
      SetBackground(painter, SwapRedAndBlue(p - 40));
    } else if (p >= 100 && p <= 107) {
      SetBackground(painter, 8 | SwapRedAndBlue(p - 100));
    } else if (p == 49) {
      SetBackground(painter, painter.startAttribute >> 4);
    }
    // Other renditions (bold, underline, ...) have no cell attribute here.
  }
}

void LineFeed(CellPainter& painter, std::vector<PaintOp>& ops) {
  if (painter.line + 1 < painter.height) {
    ++painter.line;
    return;
  }
  ops.push_back(PaintOp{PaintKind::ScrollUp, 0, 0, {}, painter.attribute});
}

// Consecutive characters on one line in one attribute are one operation.
void DrawCharacter(CellPainter& painter, char c, std::vector<PaintOp>& ops) {
  if (painter.column >= painter.width) {
    painter.column = 0;
    LineFeed(painter, ops);
  }
  PaintOp* last = ops.empty() ? nullptr : &ops.back();
  if (last != nullptr && last->kind == PaintKind::Text && last->line == painter.line &&
      last->attribute == painter.attribute &&
      last->column + static_cast<int>(last->text.size()) == painter.column) {
    last->text += c;
  } else {
    ops.push_back(PaintOp{PaintKind::Text, painter.column, painter.line, std::string(1, c),
                          painter.attribute});
  }
  ++painter.column;
}

int FirstOr(const int* parameters, std::size_t count, int fallback) {
  return count > 0 && parameters[0] > 0 ? parameters[0] : fallback;
}

void MoveTo(CellPainter& painter, int column, int line) {
  painter.column = std::clamp(column, 0, painter.width - 1);
  painter.line = std::clamp(line, 0, painter.height - 1);
}

void ControlSequence(CellPainter& painter, char final, const int* parameters, std::size_t count,
                     std::vector<PaintOp>& ops) {
  const int column = std::min(painter.column, painter.width - 1);
  switch (final) {
    case 'm':
      SelectGraphicRendition(painter, parameters, count);
      break;
    case 'H':
    case 'f':
      MoveTo(painter, (count > 1 ? FirstOr(parameters + 1, 1, 1) : 1) - 1,
             FirstOr(parameters, count, 1) - 1);
      break;
    case 'J':
      if (count > 0 && parameters[0] == 2) {
        ops.push_back(PaintOp{PaintKind::ClearArea, 0, 0, {}, painter.attribute});
      }
      break;
    case 'A':
      MoveTo(painter, column, painter.line - FirstOr(parameters, count, 1));
      break;
    case 'B':
      MoveTo(painter, column, painter.line + FirstOr(parameters, count, 1));
      break;
    case 'C':
      MoveTo(painter, column + FirstOr(parameters, count, 1), painter.line);
      break;
    case 'D':
      MoveTo(painter, column - FirstOr(parameters, count, 1), painter.line);
      break;
    default:
      break;  // not one the core writes: consumed, nothing painted
  }
}

// The length of the escape sequence at the start of bytes, or 0 when it is not complete yet.
// Only ESC [ sequences are read; ESC with anything else is taken as those two bytes.
std::size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] != '[') return 2;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) return i + 1;
  }
  return 0;
}

void Sequence(CellPainter& painter, std::string_view sequence, std::vector<PaintOp>& ops) {
  if (sequence.size() < 3 || sequence[1] != '[') return;
  int parameters[MaxParameters] = {};
  std::size_t count = 0;
  bool inParameter = false;
  for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
    const char c = sequence[i];
    if (c >= '0' && c <= '9') {
      if (!inParameter && count < MaxParameters) ++count;
      inParameter = true;
      if (count <= MaxParameters) {
        parameters[count - 1] = std::min(parameters[count - 1] * 10 + (c - '0'), 9999);
      }
    } else if (c == ';') {
      if (!inParameter && count < MaxParameters) ++count;  // an empty parameter is 0
      inParameter = false;
    } else {
      return;  // a private or intermediate byte: not one the core writes
    }
  }
  ControlSequence(painter, sequence.back(), parameters, count, ops);
}

}  // namespace

CellPainter MakeCellPainter(int width, int height, std::uint8_t startAttribute) {
  CellPainter painter;
  painter.width = std::max(width, 1);
  painter.height = std::max(height, 1);
  painter.attribute = startAttribute;
  painter.startAttribute = startAttribute;
  return painter;
}

void PaintBytes(CellPainter& painter, std::string_view bytes, std::vector<PaintOp>& ops) {
  std::string joined;
  if (!painter.held.empty()) {
    joined = painter.held + std::string(bytes);
    painter.held.clear();
    bytes = joined;
  }
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == Escape) {
      const std::size_t length = SequenceLength(bytes.substr(i));
      if (length == 0) {
        painter.held = std::string(bytes.substr(i));
        return;
      }
      Sequence(painter, bytes.substr(i, length), ops);
      i += length;
      continue;
    }
    switch (c) {
      case '\r':
        painter.column = 0;
        break;
      case '\n':
        LineFeed(painter, ops);
        break;
      case '\b':
        painter.column = std::max(std::min(painter.column, painter.width - 1) - 1, 0);
        break;
      case '\a':
        break;
      default:
        DrawCharacter(painter, c, ops);
    }
    ++i;
  }
}

int CursorColumn(const CellPainter& painter) {
  return std::min(painter.column, painter.width - 1);
}

}  // namespace zsolve
