// Attribute arithmetic, and palette indices as the colours a console draws.
#include "console/colours/text_attribute.hpp"

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "console/colours/contrast.hpp"

namespace zsolve {

namespace {

// 30-37 and 40-47 for the dark half of the palette, 90-97 and 100-107 for the bright half
// (xterm, tmux, screen, and the Linux console, which maps the bright foregrounds to bold).
int ColourParameter(int pcIndex, int darkBase) {
  const int brightBase = darkBase + 60;
  return (pcIndex >= 8 ? brightBase : darkBase) + SwapRedAndBlue(pcIndex & 7);
}

// By PC index, colours of xterm's 256 of the same hue, whose values are the same in every
// terminal that has them (the 16 palette colours are the user's theme: Solarized makes its
// bright green and yellow greys). On a light background: lighter first, each darker than the
// last. On a dark one: the brightest first, each paler than the last.
struct HueCandidates {
  std::vector<int> onLight, onDark;
};

const HueCandidates& CandidatesOfHue(int pcIndex) {
  static const std::array<HueCandidates, 16> candidates = {{
      {{16}, {}},                                  // black
      {{25, 19, 18, 17}, {33, 39, 75, 111}},       // blue
      {{28, 22}, {34, 40, 77, 114}},               // green
      {{30, 24, 23}, {37, 44, 80, 116}},           // cyan
      {{124, 88}, {160, 196, 203, 210}},           // red
      {{127, 90, 53}, {164, 170, 177, 183}},       // magenta
      {{130, 94, 58}, {172, 178, 179, 186}},       // brown
      {{}, {}},                                    // light grey: the terminal's own
      {{242, 240, 238}, {244, 246, 248, 250}},     // dark grey
      {{27, 26, 25, 19}, {69, 75, 111, 153}},      // light blue
      {{28, 22}, {46, 83, 120, 157}},              // light green
      {{31, 30, 24, 23}, {51, 87, 123, 159}},      // light cyan
      {{160, 124, 88}, {203, 210, 217, 224}},      // light red
      {{164, 127, 90}, {201, 207, 213, 219}},      // light magenta
      {{130, 94, 58}, {226, 227, 228, 229, 230}},  // yellow
      {{}, {231}},                                 // white
  }};
  return candidates[static_cast<std::size_t>(pcIndex)];
}

constexpr DrawnColour OwnBold{DrawnColour::Kind::Own, 0, true};

// The first colour of the hue that reaches the contrast on the background; the terminal's own
// foreground in bold when none does, which reads as well as the user's own text does.
DrawnColour OnKnownOwnBackground(int pcIndex, Rgb background) {
  const HueCandidates& hue = CandidatesOfHue(pcIndex);
  for (const int number : IsLight(background) ? hue.onLight : hue.onDark) {
    if (ContrastRatio(XtermColour(number), background) >= ReadableContrast) {
      return DrawnColour{DrawnColour::Kind::Extended, static_cast<std::uint8_t>(number), false};
    }
  }
  return OwnBold;
}

// A console's fixed palette (the Linux console's): the palette colour, where it reads on the
// console's dark background.
DrawnColour OnStandardPalette(int pcIndex, Rgb background) {
  const int ansi = SwapRedAndBlue(pcIndex & 7) | (pcIndex & 8);
  if (ContrastRatio(XtermColour(ansi), background) < ReadableContrast) return OwnBold;
  return DrawnColour{DrawnColour::Kind::Palette, static_cast<std::uint8_t>(pcIndex), false};
}

// How one foreground other than the text's is drawn on the terminal's own background.
DrawnColour AccentOnOwnBackground(int pcIndex, const TerminalColours& terminal) {
  if (terminal.standardPalette) {
    return OnStandardPalette(pcIndex, terminal.background.value_or(Rgb{}));
  }
  // Unknown: no colour reads on black, white and the Solarized backgrounds at once, and the
  // colours that read on both black and white fall below 3:1 on the dark greys most themes
  // have. The terminal's own foreground in bold reads on each as well as its text does.
  if (!terminal.background || !terminal.extendedColours) return OwnBold;
  return OnKnownOwnBackground(pcIndex, *terminal.background);
}

// Colours of a neighbouring hue, PC order: blue 1, green 2, cyan 3, red 4, magenta 5, brown 6.
constexpr std::array<std::array<int, 2>, 8> HueNeighbours = {{
    {8, 7},  // black: the greys
    {3, 5},  // blue: cyan, magenta
    {3, 1},  // green: cyan, blue
    {1, 2},  // cyan: blue, green
    {5, 6},  // red: magenta, brown
    {4, 1},  // magenta: red, blue
    {4, 5},  // brown: red, magenta
    {8, 0},  // light grey: dark grey, black
}};

using Luminances = std::array<double, 16>;

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): palette indices, each named at the call
std::uint8_t ReadableIndex(const Luminances& luminance, int background, int foreground,
                           int startForeground) {
  const auto contrast = [&](int index) {
    return LuminanceContrast(luminance[static_cast<std::size_t>(index)],
                             luminance[static_cast<std::size_t>(background)]);
  };
  std::vector<int> order;
  if (foreground == LightGray) order.push_back(startForeground);
  order.push_back(foreground);
  order.push_back(foreground ^ 8);
  for (const int neighbour : HueNeighbours[static_cast<std::size_t>(foreground & 7)]) {
    order.push_back(neighbour & 7);
    order.push_back(neighbour | 8);
  }
  order.push_back(startForeground);
  for (const int index : order) {
    if (contrast(index) >= ReadableContrast) return static_cast<std::uint8_t>(index);
  }
  int best = 0;
  for (int index = 1; index < 16; ++index) {
    if (contrast(index) > contrast(best)) best = index;
  }
  return static_cast<std::uint8_t>(best);
}

void IdentityOnKnownBackground(ColourMap& colours) {
  for (std::size_t bits = 0; bits < colours.onKnownBackground.size(); ++bits) {
    colours.onKnownBackground[bits] = static_cast<std::uint8_t>(bits & 0x0F);
  }
}

void AppendForeground(std::string& sequence, DrawnColour drawn) {
  switch (drawn.kind) {
    case DrawnColour::Kind::Own:
      break;
    case DrawnColour::Kind::Palette:
      sequence += ';';
      sequence += std::to_string(ColourParameter(drawn.index, 30));
      break;
    case DrawnColour::Kind::Extended:
      sequence += ";38;5;";
      sequence += std::to_string(drawn.index);
      break;
  }
  if (drawn.bold) sequence += ";1";
}

}  // namespace

ColourMap TerminalColourMap(const TerminalColours& terminal) {
  ColourMap colours;
  IdentityOnKnownBackground(colours);
  for (int index = 0; index < 16; ++index) {
    DrawnColour& drawn = colours.onOwnBackground[static_cast<std::size_t>(index)];
    if (!terminal.colour || index == LightGray) {
      drawn = DrawnColour{};
    } else {
      drawn = AccentOnOwnBackground(index, terminal);
    }
  }
  return colours;
}

ColourMap PaletteColourMap(const std::array<Rgb, 16>& palette, std::uint8_t startAttribute) {
  ColourMap colours;
  for (int index = 0; index < 16; ++index) {
    colours.onOwnBackground[static_cast<std::size_t>(index)] =
        DrawnColour{DrawnColour::Kind::Palette, static_cast<std::uint8_t>(index), false};
  }
  Luminances luminance{};
  for (std::size_t index = 0; index < palette.size(); ++index) {
    luminance[index] = RelativeLuminance(palette[index]);
  }
  const int startForeground = startAttribute & 0x0F;
  for (int bits = 0; bits < 256; ++bits) {
    colours.onKnownBackground[static_cast<std::size_t>(bits)] =
        ReadableIndex(luminance, bits >> 4, bits & 0x0F, startForeground);
  }
  return colours;
}

std::uint8_t CellAttribute(TextAttribute attribute, const ColourMap& colours) {
  const std::uint8_t foreground =
      attribute.ownForeground ? attribute.bits & 0x0F : colours.onKnownBackground[attribute.bits];
  return static_cast<std::uint8_t>((attribute.bits & 0xF0) | (foreground & 0x0F));
}

std::string GraphicRendition(TextAttribute attribute, const ColourMap& colours) {
  std::string sequence = "\x1b[0";
  if (!attribute.ownForeground) {
    const int foreground = attribute.bits & 0x0F;
    const DrawnColour drawn = attribute.ownBackground
                                  ? colours.onOwnBackground[static_cast<std::size_t>(foreground)]
                                  : DrawnColour{DrawnColour::Kind::Palette,
                                                colours.onKnownBackground[attribute.bits], false};
    AppendForeground(sequence, drawn);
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
