// Every escape sequence zsolve sends a terminal, in one list; besides them it sends only
// printable ASCII, CR, LF and BS. The core's screen operations become the first five
// (terminal_bytes.cpp); the edges send the reset and the query.
//   ESC [ 0 ; ... m    SGR, the colours of an attribute (GraphicRendition): a reset, then a
//                      palette colour (30-37, 90-97), one of xterm's 256 (38;5;n) or bold (1),
//                      and a background (40-47, 100-107), as the terminal's colours call for
//   ESC [ H ESC [ 2 J  CUP home, then ED of the whole screen: the area cleared
//   ESC [ A            CUU, then
//   ESC [ n C          CUF: back over a wrap, to the last column of the line above
//   ESC [ l ; c H      CUP: the cursor to line l, column c, as the screen is drawn again
//   ESC [ 0 m          when the terminal is given back: its own colours, nothing visible
//   ESC ] 11 ; ? ESC \ ESC [ c
//                      at start: the background colour (OSC 11), then the device attributes
//   ESC ] 11 ; ? ESC \ ESC P ESC [ c ESC \ (ST)
//                      the same under GNU screen, the second passed on to the terminal outside
#pragma once

#include <string_view>

namespace zsolve {

inline constexpr std::string_view ClearEscape = "\x1b[H\x1b[2J";
inline constexpr std::string_view CursorUpEscape = "\x1b[A";
inline constexpr std::string_view ControlSequenceIntroducer = "\x1b[";  // CUF's count follows
inline constexpr std::string_view ResetColoursEscape = "\x1b[0m";

// The background colour, then the device attributes (DA), which every terminal answers, and in
// order: once that reply is in, the colour either came or will not.
inline constexpr std::string_view BackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";
// The same under GNU screen, which answers the device attributes itself, at once, and passes
// the colour query on to the terminal outside, whose answer comes later: the attributes query
// goes through to that terminal too, in a DCS string that screen passes on as it is, and its
// answer comes after the colour's.
inline constexpr std::string_view BackgroundQueryThroughScreen = "\x1b]11;?\x1b\\\x1bP\x1b[c\x1b\\";

}  // namespace zsolve
