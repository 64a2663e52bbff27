// The six console operations the program draws and reads through, over a platform edge.
// Nothing here knows which terminal or operating system lies underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/colours/palette.hpp"

namespace zsolve {

inline constexpr std::size_t MaxEntryLength = 254;

struct Console;  // the console state; see console_state.hpp

void ClearScreen(Console& console);
void SetTextColor(Console& console, std::uint8_t colour);
void WriteText(Console& console, std::string_view text);
void WriteText(Console& console, std::string_view text, std::string_view more);
void WriteLine(Console& console, std::string_view text);
void WriteLine(Console& console, std::string_view text, std::string_view more);
// One key code; an extended key gives 0 and then, from the next call, its second code.
std::uint8_t ReadKey(Console& console);
// One edited line of 0 to MaxEntryLength characters, without the line end.
std::string ReadLine(Console& console);

}  // namespace zsolve
