// A terminal's background and palette, read from its reply and its environment.
#include "console/colours/terminal_colours.hpp"

#include <charconv>

#include "console/colours/contrast.hpp"

namespace zsolve {
namespace {

// The background COLORFGBG names: its last field, an xterm colour number 0-15 ("default" and
// anything else say nothing). The colour is xterm's for that number: the best guess there is.
std::optional<Rgb> ColourFgBgBackground(std::string_view value) {
  const std::size_t last = value.rfind(';');
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view field = value.substr(last + 1);
  int number = -1;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc{} || end != field.data() + field.size() || number < 0 || number > 15) {
    return std::nullopt;
  }
  return XtermColour(number);
}

// The consoles of operating systems and the terminals of old hardware (their TERM names): 16
// colours at most, a dark background, and no parsing of operating system commands, whose text
// some of them print (the Linux console does).
bool IsConsoleOrHardware(std::string_view term) {
  for (const std::string_view prefix : {"linux", "cons", "ansi", "sun", "pcansi"}) {
    if (term.starts_with(prefix)) return true;
  }
  return term.size() > 2 && term.starts_with("vt") && term[2] >= '0' && term[2] <= '9';
}

// Terminals of 8 or 16 colours: those, and terminal types that say so. Every terminal emulator
// in use takes 256, whatever its TERM (xterm's own is plain "xterm"); but a multiplexer draws
// what its type says, as its own terminal can show it: GNU screen's plain "screen" turns the
// 256 colours into its 8 (measured: the light green of a white background into one of 2.2:1),
// and only its "256color" types (screen-256color, screen.xterm-256color) keep them.
bool HasOnlySixteenColours(std::string_view term) {
  if (IsConsoleOrHardware(term)) return true;
  if ((term.starts_with("screen") || term.starts_with("tmux")) &&
      term.find("256color") == std::string_view::npos) {
    return true;
  }
  for (const std::string_view suffix : {"-color", "-8color", "-16color", "-mono", "-m"}) {
    if (term.ends_with(suffix)) return true;
  }
  return false;
}

}  // namespace

TerminalColours FindTerminalColours(const TerminalFacts& facts) {
  TerminalColours colours;
  colours.colour = facts.noColour.empty();
  colours.background = facts.reportedBackground;
  if (!colours.background) colours.background = ColourFgBgBackground(facts.colourFgBg);
  colours.extendedColours = !HasOnlySixteenColours(facts.term);
  colours.standardPalette = IsConsoleOrHardware(facts.term);
  return colours;
}

bool AsksForBackground(std::string_view term, std::string_view noColour) {
  return noColour.empty() && !IsConsoleOrHardware(term);
}

bool UnderGnuScreen(std::string_view term, std::string_view sty, std::string_view tmux) {
  return !sty.empty() && tmux.empty() && term.starts_with("screen");
}

}  // namespace zsolve
