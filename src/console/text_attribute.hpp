// The colours in force: the 8-bit attribute of a PC text screen, and its escape sequence.
#pragma once

#include <cstdint>
#include <string>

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
TextAttribute ApplyTextColor(TextAttribute attribute, std::uint8_t colour);

// The SGR sequence that puts the attribute in force from any state; it starts with a reset,
// since the Linux console keeps the intensity of a bright foreground across later colours.
std::string GraphicRendition(TextAttribute attribute);

}  // namespace zsolve
