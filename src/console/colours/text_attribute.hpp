// The colours in force: the 8-bit attribute of a PC text screen, how its colours are drawn on
// the console at hand, and the escape sequence that puts them in force.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/colours/palette.hpp"
#include "console/colours/terminal_colours.hpp"

namespace zsolve {

// bits: 0-3 foreground, 4-6 background, 7 background intensity. A terminal does not tell its
// own start-up colours as palette indices, so each half may instead be "the terminal's own",
// which SetTextColor keeps for the background as it keeps bits 4-6.
struct TextAttribute {
  std::uint8_t bits = 0x07;
  bool ownForeground = true;
  bool ownBackground = true;
  friend bool operator==(const TextAttribute&, const TextAttribute&) = default;
};

// The terminal's own colours, as found at start.
inline constexpr TextAttribute OwnColours{};
// A start-up attribute the console reported as palette indices.
constexpr TextAttribute KnownAttribute(std::uint8_t bits) {
  return {bits, false, false};
}

// attribute AND 0x70 OR colour AND 0x8F: the colour becomes the foreground, the background
// keeps its colour and loses its intensity (a background of the terminal's own stays so).
// Inline: it is called for every colour change, and is a few instructions.
constexpr TextAttribute ApplyTextColor(TextAttribute attribute, std::uint8_t colour) {
  attribute.bits = static_cast<std::uint8_t>((attribute.bits & 0x70) | (colour & 0x8F));
  attribute.ownForeground = false;
  return attribute;
}

// What a palette foreground is drawn as.
struct DrawnColour {
  enum class Kind : std::uint8_t {
    Own,       // the terminal's own foreground (the SGR's reset, no colour after it)
    Palette,   // the palette colour of that PC index (30-37, 90-97)
    Extended,  // one of xterm's 256 colours (38;5;n)
  };
  Kind kind = Kind::Own;
  std::uint8_t index = 0;
  bool bold = false;  // told apart from the text around it by weight alone
  friend bool operator==(const DrawnColour&, const DrawnColour&) = default;
};

// How each foreground is drawn on the console's background, chosen once at start so that every
// character reaches ReadableContrast on it.
struct ColourMap {
  std::array<DrawnColour, 16> onOwnBackground;  // by foreground, on the terminal's own background
  std::array<std::uint8_t, 256> onKnownBackground;  // by attribute: the foreground index drawn
};

// For a terminal. LightGray, the text colour, is the terminal's own foreground on its own
// background: readable by the user's own choice, and on a PC console exactly light grey on
// black. On a known background each other colour is the first of a few colours of its hue from
// the 256-colour cube that reaches the contrast on that very background, dark, grey or light
// alike. Where none does, where the background is unknown, and on a terminal of 16 colours
// (whose colours are the user's theme), it is the terminal's own foreground in bold, which reads
// as well as the text. A console of fixed colours (the Linux console) draws its palette. Without
// colour (NO_COLOR) everything is the terminal's own.
ColourMap TerminalColourMap(const TerminalColours& terminal);

// For a console whose attribute and palette are known (Windows): each foreground on each
// background is, of the palette's colours, the first that reaches the contrast of: LightGray as
// the console's start-up foreground, the colour itself, its other intensity, its neighbours in
// hue, the start-up foreground; else the one of most contrast.
ColourMap PaletteColourMap(const std::array<Rgb, 16>& palette, std::uint8_t startAttribute);

// The cell attribute a console of cells (Windows) paints for the attribute: its background as
// it is, its foreground as the map draws it on that background.
std::uint8_t CellAttribute(TextAttribute attribute, const ColourMap& colours);

// The SGR sequence that puts the attribute in force from any state; it starts with a reset,
// since the Linux console keeps the intensity of a bright foreground across later colours.
std::string GraphicRendition(TextAttribute attribute, const ColourMap& colours);

}  // namespace zsolve
