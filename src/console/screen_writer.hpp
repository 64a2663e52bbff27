// Drawing through the cursor model: every byte sent to the terminal goes through here, so the
// cursor the console tracks and the terminal's own cursor never disagree.
#pragma once

#include <cstdint>

#include "console/console_state.hpp"

namespace zsolve {

// One cell in the current attribute at the cursor; a byte the terminal would interpret is
// drawn as the placeholder. Drawing in the last column moves to the next line at once.
void DrawCell(Console& console, std::uint8_t byte);
void CarriageReturn(Console& console);
// Down one line, same column; below the last line the area scrolls up by one line.
void LineFeed(Console& console);
// Back one column, never out of column 1 (byte 8).
void BackSpace(Console& console);
// Back one column; from column 1 of a line after the first to the last column of the line
// above (on a terminal), so the echo of a wrapped entry can go back over the wrap.
void MoveLeft(Console& console);
void WriteLineEnd(Console& console);
// Every cell blank in the current attribute, cursor home.
void ClearArea(Console& console);

// What a byte the terminal would interpret is drawn as: one visible cell in any locale.
inline constexpr char Placeholder = '?';

}  // namespace zsolve
