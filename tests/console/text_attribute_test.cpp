// The attribute arithmetic of SetTextColor, and the colours each attribute is drawn in on dark
// and light terminals and on consoles of a known palette.
#include "console/colours/text_attribute.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/colours/contrast.hpp"
#include "console/console.hpp"
#include "console_palettes.hpp"

namespace zsolve {
namespace {

using testing::CampbellPalette;
using testing::LegacyPalette;
using testing::PowerShellPalette;

struct ColourCase {
  std::uint8_t before;
  std::uint8_t colour;
  std::uint8_t after;
};

// (attribute AND 0x70) OR (colour AND 0x8F): the foreground and bit 7 come from the colour,
// the background colour stays.
TEST(ApplyTextColor, KeepsTheBackgroundColourAndDropsItsIntensity) {
  const ColourCase cases[] = {
      {0x07, Yellow, 0x0E}, {0x1F, LightGreen, 0x1A}, {0x9F, Yellow, 0x1E}, {0xF0, LightGray, 0x77},
      {0x4E, 0x00, 0x40},   {0x4E, 0xFF, 0xCF},       {0x2A, 0x70, 0x20},   {0xFF, 0x8C, 0xFC},
  };
  for (const ColourCase& c : cases) {
    const TextAttribute after = ApplyTextColor(KnownAttribute(c.before), c.colour);
    EXPECT_EQ(after.bits, c.after) << std::hex << int(c.before) << " " << int(c.colour);
    EXPECT_FALSE(after.ownForeground);
    EXPECT_FALSE(after.ownBackground);
  }
}

TEST(ApplyTextColor, KeepsTheTerminalsOwnBackground) {
  const TextAttribute after = ApplyTextColor(OwnColours, Yellow);
  EXPECT_FALSE(after.ownForeground);
  EXPECT_TRUE(after.ownBackground);
  EXPECT_EQ(after.bits & 0x0F, Yellow);
  EXPECT_TRUE(ApplyTextColor(after, LightGray).ownBackground);
}

struct RenditionCase {
  TextAttribute attribute;
  std::string sequence;
};

void ExpectRenditions(const std::vector<RenditionCase>& cases, const ColourMap& colours,
                      const char* where) {
  for (const RenditionCase& c : cases) {
    EXPECT_EQ(GraphicRendition(c.attribute, colours), c.sequence)
        << where << ": attribute " << std::hex << int(c.attribute.bits);
  }
}

TextAttribute OnOwnBackground(std::uint8_t colour) {
  return ApplyTextColor(OwnColours, colour);
}

TerminalColours Background(Rgb colour) {
  TerminalColours terminal;
  terminal.background = colour;
  return terminal;
}

// A console of fixed colours (the Linux console): PC order blue, green, cyan, red, magenta,
// brown, grey; bright as 90-97 and 100-107. The text colour, LightGray, is the terminal's own
// foreground: on a PC console that is light grey. The dark blue, red and magenta and the light
// blue do not reach 4.5:1 on black: they are the console's own foreground in bold.
TEST(GraphicRendition, MapsThePcPaletteToAnsiColoursOnAConsoleOfFixedColours) {
  const std::vector<RenditionCase> cases = {
      {OwnColours, "\x1b[0m"},
      {OnOwnBackground(1), "\x1b[0;1m"},
      {OnOwnBackground(2), "\x1b[0;32m"},
      {OnOwnBackground(3), "\x1b[0;36m"},
      {OnOwnBackground(4), "\x1b[0;1m"},
      {OnOwnBackground(5), "\x1b[0;1m"},
      {OnOwnBackground(6), "\x1b[0;33m"},
      {OnOwnBackground(LightGray), "\x1b[0m"},
      {OnOwnBackground(8), "\x1b[0;90m"},
      {OnOwnBackground(9), "\x1b[0;1m"},
      {OnOwnBackground(LightGreen), "\x1b[0;92m"},
      {OnOwnBackground(12), "\x1b[0;91m"},
      {OnOwnBackground(Yellow), "\x1b[0;93m"},
      {OnOwnBackground(15), "\x1b[0;97m"},
      {KnownAttribute(0x1E), "\x1b[0;93;44m"},
      {KnownAttribute(0x9F), "\x1b[0;97;104m"},
      {KnownAttribute(0x60), "\x1b[0;30;43m"},
      {KnownAttribute(0xC7), "\x1b[0;37;101m"},
  };
  TerminalColours console;
  console.standardPalette = true;
  ExpectRenditions(cases, TerminalColourMap(console), "the Linux console");
  console.extendedColours = false;
  ExpectRenditions(cases, TerminalColourMap(console), "16 colours");
  // Black on black does not read: the console's own foreground, in bold.
  EXPECT_EQ(GraphicRendition(OnOwnBackground(0), TerminalColourMap(console)), "\x1b[0;1m");
}

// The accents, the heading's Yellow and the result's LightGreen, for the backgrounds and themes
// zsolve meets. Each reaches the contrast on the theme's background, or, where nothing of its
// hue does, is the theme's own text in bold, which reads as well as the text itself; and each is
// unlike the text: a colour of its own, or bold. A 16-colour slot is the theme's (Solarized makes
// 10 and 11 greys of 2.8:1 and 3.4:1), so it is never taken on trust.
TEST(TerminalColourMap, AccentsReadOnEveryBackgroundAndTheme) {
  struct Theme {
    const char* name;
    std::optional<Rgb> reported;  // what the terminal told; none: nothing in time
    Rgb background, text;         // what the user sees
    bool extended;
    DrawnColour heading, result;
  };
  const auto cube = [](int n) {
    return DrawnColour{DrawnColour::Kind::Extended, static_cast<std::uint8_t>(n), false};
  };
  constexpr DrawnColour bold{DrawnColour::Kind::Own, 0, true};
  constexpr Rgb black{0, 0, 0}, white{255, 255, 255}, solarizedDark{0x00, 0x2b, 0x36},
      solarizedLight{0xfd, 0xf6, 0xe3}, tangoDark{0x2e, 0x34, 0x36}, grey{0x80, 0x80, 0x80};
  constexpr Rgb solarizedText{0x83, 0x94, 0x96}, solarizedLightText{0x65, 0x7b, 0x83};
  const Theme themes[] = {
      {"black", black, black, {0xe5, 0xe5, 0xe5}, true, cube(226), cube(46)},
      {"xterm's white", white, white, black, true, cube(130), cube(28)},
      {"Solarized dark", solarizedDark, solarizedDark, solarizedText, true, cube(226), cube(46)},
      {"Solarized light", solarizedLight, solarizedLight, solarizedLightText, true, cube(94),
       cube(22)},
      {"Tango dark", tangoDark, tangoDark, {0xd3, 0xd7, 0xcf}, true, cube(226), cube(46)},
      {"mid grey", grey, grey, black, true, bold, bold},
      {"grey 74", Rgb{0x74, 0x74, 0x74}, Rgb{0x74, 0x74, 0x74}, white, true, cube(230), bold},
      {"dark green", Rgb{0x00, 0x80, 0x00}, Rgb{0x00, 0x80, 0x00}, white, true, cube(226), bold},
      {"light yellow", Rgb{0xff, 0xff, 0xdd}, Rgb{0xff, 0xff, 0xdd}, black, true, cube(130),
       cube(28)},
      {"16 colours, dark", black, black, white, false, bold, bold},
      {"16 colours, light", white, white, black, false, bold, bold},
      {"unknown, on black", std::nullopt, black, {0xe5, 0xe5, 0xe5}, true, bold, bold},
      {"unknown, on white", std::nullopt, white, black, true, bold, bold},
      {"unknown, on Solarized dark", std::nullopt, solarizedDark, solarizedText, true, bold, bold},
      {"unknown, on Solarized light", std::nullopt, solarizedLight, solarizedLightText, true, bold,
       bold},
      {"unknown, on Tango dark", std::nullopt, tangoDark, {0xd3, 0xd7, 0xcf}, true, bold, bold},
      {"unknown, on mid grey", std::nullopt, grey, black, true, bold, bold},
  };
  for (const Theme& theme : themes) {
    SCOPED_TRACE(theme.name);
    TerminalColours terminal;
    terminal.background = theme.reported;
    terminal.extendedColours = theme.extended;
    const ColourMap colours = TerminalColourMap(terminal);
    const double textContrast = ContrastRatio(theme.text, theme.background);
    for (const auto& [index, expected] :
         {std::pair{Yellow, theme.heading}, std::pair{LightGreen, theme.result}}) {
      const DrawnColour drawn = colours.onOwnBackground[index];
      EXPECT_EQ(drawn, expected) << "colour " << int(index);
      const Rgb seen = drawn.kind == DrawnColour::Kind::Own ? theme.text : XtermColour(drawn.index);
      EXPECT_GE(ContrastRatio(seen, theme.background), std::min(ReadableContrast, textContrast))
          << "colour " << int(index);
      EXPECT_TRUE(drawn.bold || seen != theme.text) << "colour " << int(index);
    }
    EXPECT_EQ(colours.onOwnBackground[LightGray], DrawnColour{});
  }
}

// On a light background the colours of the heading and the result are darker ones of their
// hue, the first that reaches the contrast on that very background.
TEST(GraphicRendition, DarkerColoursOfTheSameHueOnALightTerminal) {
  struct LightCase {
    Rgb background;
    std::string yellow, lightGreen;
  };
  const LightCase cases[] = {
      {{0xff, 0xff, 0xff}, "\x1b[0;38;5;130m", "\x1b[0;38;5;28m"},  // xterm, mlterm, rxvt
      {{0xe5, 0xe5, 0xe5}, "\x1b[0;38;5;94m", "\x1b[0;38;5;22m"},   // COLORFGBG "0;7"
      {{0xfd, 0xf6, 0xe3}, "\x1b[0;38;5;94m", "\x1b[0;38;5;22m"},   // solarized light
      {{0x80, 0x80, 0x80}, "\x1b[0;1m", "\x1b[0;1m"},  // nothing reaches it: own colour, bold
  };
  for (const LightCase& c : cases) {
    const ColourMap colours = TerminalColourMap(Background(c.background));
    EXPECT_EQ(GraphicRendition(OnOwnBackground(Yellow), colours), c.yellow);
    EXPECT_EQ(GraphicRendition(OnOwnBackground(LightGreen), colours), c.lightGreen);
    EXPECT_EQ(GraphicRendition(OnOwnBackground(LightGray), colours), "\x1b[0m");
    EXPECT_EQ(GraphicRendition(OwnColours, colours), "\x1b[0m");
  }
}

// Whatever the light background, every colour drawn from the cube reaches the contrast.
TEST(GraphicRendition, EveryCubeColourIsReadableOnItsBackground) {
  for (int grey = 120; grey < 256; grey += 5) {
    for (const Rgb background :
         {Rgb{static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
              static_cast<std::uint8_t>(grey)},
          Rgb{255, static_cast<std::uint8_t>(grey), 200},
          Rgb{static_cast<std::uint8_t>(grey), 255, 255}}) {
      if (!IsLight(background)) continue;
      const ColourMap colours = TerminalColourMap(Background(background));
      for (const DrawnColour drawn : colours.onOwnBackground) {
        if (drawn.kind != DrawnColour::Kind::Extended) continue;
        EXPECT_GE(ContrastRatio(XtermColour(drawn.index), background), ReadableContrast)
            << int(drawn.index) << " on grey " << grey;
      }
    }
  }
}

TEST(GraphicRendition, WithoutColourOnlyTheTerminalsOwn) {
  TerminalColours none = Background(Rgb{255, 255, 255});
  none.colour = false;
  const ColourMap colours = TerminalColourMap(none);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(GraphicRendition(OnOwnBackground(static_cast<std::uint8_t>(colour)), colours),
              "\x1b[0m")
        << colour;
  }
}

TEST(GraphicRendition, SixteenColoursOnALightTerminalAreTheOwnColourInBold) {
  TerminalColours sixteen = Background(Rgb{255, 255, 255});
  sixteen.extendedColours = false;
  const ColourMap colours = TerminalColourMap(sixteen);
  EXPECT_EQ(GraphicRendition(OnOwnBackground(Yellow), colours), "\x1b[0;1m");
  EXPECT_EQ(GraphicRendition(OnOwnBackground(LightGreen), colours), "\x1b[0;1m");
  EXPECT_EQ(GraphicRendition(OnOwnBackground(LightGray), colours), "\x1b[0m");
}

std::uint8_t Drawn(const ColourMap& colours, std::uint8_t attribute) {
  return colours.onKnownBackground[attribute];
}

// A dark console draws what it is asked: the palette's own colours, nothing changed.
TEST(PaletteColourMap, DarkConsolesDrawTheColoursAsked) {
  for (const auto* palette : {&CampbellPalette, &LegacyPalette}) {
    const ColourMap colours = PaletteColourMap(*palette, 0x07);
    for (const std::uint8_t colour : {LightGray, LightGreen, Yellow}) {
      EXPECT_EQ(Drawn(colours, colour), colour);
    }
    EXPECT_EQ(GraphicRendition(ApplyTextColor(KnownAttribute(0x07), Yellow), colours),
              "\x1b[0;93;40m");
  }
}

// Black on bright white: after the first colour the background is light grey (bit 7 goes),
// and each colour of the program is one that reads on it, of its hue where the palette has one.
TEST(PaletteColourMap, LightConsolesDrawReadableColours) {
  const ColourMap campbell = PaletteColourMap(CampbellPalette, 0xF0);
  EXPECT_EQ(Drawn(campbell, 0x77), 0x00) << "the text in the start-up foreground, black";
  EXPECT_EQ(Drawn(campbell, 0x7E), 0x05) << "yellow as magenta: no dark yellow reads on grey";
  EXPECT_EQ(Drawn(campbell, 0x7A), 0x01) << "light green as blue";
  const ColourMap legacy = PaletteColourMap(LegacyPalette, 0xF0);
  EXPECT_EQ(Drawn(legacy, 0x77), 0x00);
  EXPECT_EQ(Drawn(legacy, 0x7E), 0x04) << "yellow as dark red";
  EXPECT_EQ(Drawn(legacy, 0x7A), 0x01) << "light green as blue: its dark green does not read";
  EXPECT_EQ(Drawn(PaletteColourMap(LegacyPalette, 0x70), 0x7E), 0x04) << "black on light grey too";
  const ColourMap powerShell = PaletteColourMap(PowerShellPalette, 0x56);
  EXPECT_EQ(Drawn(powerShell, 0x57), 0x06) << "the text in PowerShell's own foreground";
  EXPECT_EQ(Drawn(powerShell, 0x5E), Yellow);
  EXPECT_EQ(Drawn(powerShell, 0x5A), LightGreen);
}

// Every foreground on every background reaches the contrast when any colour of the palette
// does, and otherwise is the one of most contrast.
TEST(PaletteColourMap, EveryCellIsAsReadableAsThePaletteAllows) {
  for (const auto* palette : {&CampbellPalette, &LegacyPalette, &PowerShellPalette}) {
    for (const int start : {0x07, 0xF0, 0x70, 0x1F, 0x56}) {
      const ColourMap colours = PaletteColourMap(*palette, static_cast<std::uint8_t>(start));
      for (int bits = 0; bits < 256; ++bits) {
        const Rgb background = (*palette)[static_cast<std::size_t>(bits >> 4)];
        double best = 0;
        for (const Rgb colour : *palette) best = std::max(best, ContrastRatio(colour, background));
        const Rgb drawn = (*palette)[Drawn(colours, static_cast<std::uint8_t>(bits))];
        EXPECT_GE(ContrastRatio(drawn, background), std::min(best, ReadableContrast))
            << std::hex << "attribute " << bits << " start " << int(start);
      }
    }
  }
}

}  // namespace
}  // namespace zsolve
