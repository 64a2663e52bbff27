// What a terminal lets the program know of its colours at start: its background (from its reply
// to the background query, else from COLORFGBG), whether it takes 256 colours, and whether
// colour is wanted at all (NO_COLOR). Pure: the edge finds the texts, this reads them.
#pragma once

#include <optional>
#include <string_view>

#include "console/colours/palette.hpp"

namespace zsolve {

struct TerminalColours {
  bool colour = true;             // false: NO_COLOR, only the terminal's own colours are drawn
  std::optional<Rgb> background;  // unknown: nothing said it (no reply in time, no COLORFGBG)
  bool extendedColours = true;    // xterm's 256 colours (SGR 38;5;n)
  // The 16 colours are the console's fixed ones, on its dark background (the Linux console, old
  // hardware), rather than a theme of the user's.
  bool standardPalette = false;
};

// What the edge read at start; a variable that is not set is empty.
struct TerminalFacts {
  std::optional<Rgb> reportedBackground;  // the terminal's reply to the background query
  std::string_view colourFgBg;            // COLORFGBG, "fg;bg" or "fg;xpm;bg" (rxvt, Konsole)
  std::string_view term;                  // TERM
  std::string_view noColour;              // NO_COLOR
};

TerminalColours FindTerminalColours(const TerminalFacts& facts);

// Whether the background query is worth its round trip: not when no colour is wanted, and not
// on an operating system's console or an old hardware terminal (TERM linux, cons*, vt100 ...),
// which may print the query's text as characters and has a dark background in any case.
bool AsksForBackground(std::string_view term, std::string_view noColour);

// Whether the program runs in a window of GNU screen, seen from its environment: screen's
// session name (STY) and its terminal type, and not tmux's variable (tmux's terminal type is
// screen's too, and a tmux started inside screen inherits STY).
bool UnderGnuScreen(std::string_view term, std::string_view sty, std::string_view tmux);

}  // namespace zsolve
