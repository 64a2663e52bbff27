// Drawing through the cursor model: everything the core draws goes through here as screen
// operations, so the cursor the console tracks and the screen's own cursor never disagree.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_state.hpp"
#include "console/output/printable_run.hpp"

namespace zsolve {

// The text by the rules of WriteText: CR, LF and BS move the cursor, the bell does nothing, and
// every other byte is a cell in the current attribute. A run of printable characters that
// fits on the current line is one append; drawing in the last column moves to the next line
// at once.
void DrawText(Console& console, std::string_view text);
// The text by the same rules, then the end of its line.
void DrawLine(Console& console, std::string_view text);
// One cell; a byte the terminal would interpret is drawn as the placeholder.
void DrawCell(Console& console, std::uint8_t byte);
void CarriageReturn(Console& console);
// Down one line, same column; below the last line the area scrolls up by one line.
void LineFeed(Console& console);
// Back one column, never out of column 1 (byte 8).
void CursorBack(Console& console);
// Back one column; from column 1 of a line after the first to the last column of the line
// above (on a terminal), so the echo of a wrapped entry can go back over the wrap.
void MoveLeft(Console& console);
void WriteLineEnd(Console& console);
// Every cell blank in the current attribute, cursor home.
void ClearArea(Console& console);

// What a byte the terminal would interpret is drawn as: one visible cell in any locale.
inline constexpr char Placeholder = '?';

}  // namespace zsolve
