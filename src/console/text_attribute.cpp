// Attribute arithmetic, and PC palette indices as ANSI colours.
#include "console/text_attribute.hpp"

#include "console/palette.hpp"

namespace zsolve {

namespace {

// 30-37 and 40-47 for the dark half of the palette, 90-97 and 100-107 for the bright half
// (xterm, tmux, screen, and the Linux console, which maps the bright foregrounds to bold).
int ColourParameter(int pcIndex, int darkBase) {
  const int brightBase = darkBase + 60;
  return (pcIndex >= 8 ? brightBase : darkBase) + SwapRedAndBlue(pcIndex & 7);
}

}  // namespace

TextAttribute ApplyTextColor(TextAttribute attribute, std::uint8_t colour) {
  attribute.bits = static_cast<std::uint8_t>((attribute.bits & 0x70) | (colour & 0x8F));
  attribute.ownForeground = false;
  return attribute;
}

std::string GraphicRendition(TextAttribute attribute) {
  std::string sequence = "\x1b[0";
  if (!attribute.ownForeground) {
    sequence += ';';
    sequence += std::to_string(ColourParameter(attribute.bits & 0x0F, 30));
  }
  if (!attribute.ownBackground) {
    const int background = ((attribute.bits >> 4) & 7) | ((attribute.bits & 0x80) ? 8 : 0);
    sequence += ';';
    sequence += std::to_string(ColourParameter(background, 40));
  }
  sequence += 'm';
  return sequence;
}

}  // namespace zsolve
