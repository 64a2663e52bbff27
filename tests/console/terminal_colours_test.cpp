// The contrast of colours, and what a terminal's reply and environment tell of its colours.
#include "console/colours/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "console/colours/contrast.hpp"

namespace zsolve {

// Checks the pure colour functions against fixed tables: the contrast of two colours, the light or
// dark verdict on a background, the xterm palette, and what is concluded from a terminal's reply
// and environment strings. No terminal is involved, since every input is passed as an argument.
// The palette function also supplies inputs and expected values to other tests, so a wrong palette
// entry can fail several of them at once. The printer comes first and stands outside the unnamed
// namespace because googletest finds it by argument-dependent lookup in the namespace of Rgb; it
// makes failures show channels as decimal numbers.
void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "rgb(" << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue) << ")";
}

namespace {

constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};

// The figures that make the case for colours of their own on light terminals: xterm's light
// grey, bright yellow and bright green on its white, and on black.
TEST(ContrastRatio, OfTheBrightColoursOnWhiteAndOnBlack) {
  struct ContrastCase {
    Rgb a, b;
    double ratio;
  };
  // The ratio is that of the two luminances, each raised by 0.05, so black and white give 1.05 /
  // 0.05 = 21 and equal colours give 1. For any one colour, its ratios to white and to black
  // multiply to 21, which cross-checks the rows: for colour 7, 1.26 * 16.67 is about 21.
  const ContrastCase cases[] = {
      {Black, White, 21.0},
      {White, White, 1.0},
      {XtermColour(7), White, 1.26},
      {XtermColour(11), White, 1.07},
      {XtermColour(10), White, 1.37},
      {XtermColour(7), Black, 16.67},
      {XtermColour(11), Black, 19.56},
      {XtermColour(130), White, 4.71},
      {XtermColour(28), White, 4.70},
  };
  for (const ContrastCase& c : cases) {
    // The table holds two decimals, so the tolerance has to cover their rounding.
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    // The order of the arguments must not matter: the result never says which of the two is
    // lighter.
    EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
  }
}

TEST(IsLight, TellsLightBackgroundsFromDarkOnes) {
  EXPECT_TRUE(IsLight(White));
  EXPECT_TRUE(IsLight(Rgb{0xfd, 0xf6, 0xe3}));  // solarized light
  EXPECT_TRUE(IsLight(Rgb{0xe5, 0xe5, 0xe5}));
  EXPECT_FALSE(IsLight(Black));
  EXPECT_FALSE(IsLight(Rgb{0x1d, 0x1f, 0x21}));  // alacritty
  EXPECT_FALSE(IsLight(Rgb{0x00, 0x2b, 0x36}));  // solarized dark
  EXPECT_FALSE(IsLight(Rgb{0x30, 0x0a, 0x24}));  // Ubuntu's aubergine
}

// Three ranges meet here, and both sides of each boundary are tested. From 16 to 231 the index is
// 16 + 36r + 6g + b, with steps 0 to 5 standing for 0, 0x5f, 0x87, 0xaf, 0xd7 and 0xff: 130 - 16 =
// 114 = 3 * 36 + 1 * 6 + 0, hence af5f00. From 232 on the greys are 8 + 10 * (index - 232), so 255
// gives 238, or 0xee.
TEST(XtermColour, PaletteCubeAndGreys) {
  EXPECT_EQ(XtermColour(0), Black);
  EXPECT_EQ(XtermColour(7), (Rgb{0xe5, 0xe5, 0xe5}));
  EXPECT_EQ(XtermColour(15), White);
  EXPECT_EQ(XtermColour(16), Black);
  EXPECT_EQ(XtermColour(94), (Rgb{0x87, 0x5f, 0x00}));
  EXPECT_EQ(XtermColour(130), (Rgb{0xaf, 0x5f, 0x00}));
  EXPECT_EQ(XtermColour(231), White);
  EXPECT_EQ(XtermColour(232), (Rgb{8, 8, 8}));
  EXPECT_EQ(XtermColour(255), (Rgb{0xee, 0xee, 0xee}));
}

// One row of the table below. Both aggregates are filled by position: the facts are the reply's
// background, then the values of COLORFGBG, TERM and NO_COLOR; the results are colour, background
// and extendedColours.
struct FactsCase {
  TerminalFacts facts;
  TerminalColours colours;
  const char* what;
};

// The background is the last field of COLORFGBG, so "0;default;15" gives 15, and it counts only as
// a whole number from 0 to 15 after a semicolon. In the first row the two sources disagree, white
// against black, which proves the precedence. An unknown background stays nullopt instead of
// defaulting to dark.
TEST(FindTerminalColours, TheReplyThenColourFgBgThenNothing) {
  const Rgb grey{0xe5, 0xe5, 0xe5};
  const FactsCase cases[] = {
      {{White, "15;0", "xterm", ""}, {true, White, true}, "the reply wins"},
      {{std::nullopt, "0;default;15", "rxvt-unicode-256color", ""}, {true, White, true}, "rxvt"},
      {{std::nullopt, "0;15", "xterm", ""}, {true, White, true}, "fg;bg"},
      {{std::nullopt, "15;0", "xterm", ""}, {true, Black, true}, "dark"},
      {{std::nullopt, "0;7", "xterm", ""}, {true, grey, true}, "xterm's colour for the number"},
      {{std::nullopt, "default;default", "mlterm", ""}, {true, std::nullopt, true}, "says nothing"},
      {{std::nullopt, "0;16", "xterm", ""}, {true, std::nullopt, true}, "no palette colour"},
      {{std::nullopt, "0;1x", "xterm", ""}, {true, std::nullopt, true}, "no number"},
      {{std::nullopt, "15", "xterm", ""}, {true, std::nullopt, true}, "no background field"},
      {{std::nullopt, "", "xterm", ""}, {true, std::nullopt, true}, "unset"},
      {{std::nullopt, "", "xterm", "1"}, {false, std::nullopt, true}, "NO_COLOR"},
      {{std::nullopt, "", "linux", ""}, {true, std::nullopt, false}, "the Linux console"},
      {{std::nullopt, "", "vt100", ""}, {true, std::nullopt, false}, "a VT100"},
      {{std::nullopt, "", "xterm-color", ""}, {true, std::nullopt, false}, "8 colours"},
      {{std::nullopt, "", "xterm-16color", ""}, {true, std::nullopt, false}, "16 colours"},
      {{std::nullopt, "", "vte-256color", ""}, {true, std::nullopt, true}, "VTE"},
      {{std::nullopt, "", "screen", ""}, {true, std::nullopt, false}, "screen's own 8 colours"},
      {{std::nullopt, "", "screen.xterm-256color", ""}, {true, std::nullopt, true}, "screen, 256"},
      {{std::nullopt, "", "screen-256color", ""}, {true, std::nullopt, true}, "screen, 256"},
      {{std::nullopt, "", "tmux-256color", ""}, {true, std::nullopt, true}, "tmux"},
      {{std::nullopt, "", "tmux", ""}, {true, std::nullopt, false}, "tmux's 8 colours"},
  };
  for (const FactsCase& c : cases) {
    const TerminalColours found = FindTerminalColours(c.facts);
    // The fields are compared one by one so that a failure names the field as well as the row; a
    // field not listed here goes unchecked.
    EXPECT_EQ(found.colour, c.colours.colour) << c.what;
    EXPECT_EQ(found.background, c.colours.background) << c.what;
    EXPECT_EQ(found.extendedColours, c.colours.extendedColours) << c.what;
  }
}

// Asking is a separate question from the size of the palette: xterm-16color is asked although it
// has no extended colours, and so is an empty terminal type. The linux type is refused with a
// suffix too.
TEST(AsksForBackground, NotWithoutColourNorOfAConsoleOrOldHardware) {
  EXPECT_TRUE(AsksForBackground("xterm", ""));
  EXPECT_TRUE(AsksForBackground("xterm-16color", ""));
  EXPECT_TRUE(AsksForBackground("vte-256color", ""));
  EXPECT_TRUE(AsksForBackground("", ""));
  EXPECT_FALSE(AsksForBackground("xterm", "1"));
  EXPECT_FALSE(AsksForBackground("linux", ""));
  EXPECT_FALSE(AsksForBackground("linux-16color", ""));
  EXPECT_FALSE(AsksForBackground("cons25", ""));
  EXPECT_FALSE(AsksForBackground("vt220", ""));
}

// The arguments are the values of TERM, STY and TMUX. All three must agree: a type of the screen
// family, a session name that is set, and no tmux. Each of the false rows breaks just one of these
// conditions.
TEST(UnderGnuScreen, ByItsSessionNameAndTerminalTypeAndNotTmux) {
  EXPECT_TRUE(UnderGnuScreen("screen", "123.pts-0.host", ""));
  EXPECT_TRUE(UnderGnuScreen("screen.xterm-256color", "123.pts-0.host", ""));
  EXPECT_TRUE(UnderGnuScreen("screen-256color", "123.pts-0.host", ""));
  EXPECT_FALSE(UnderGnuScreen("screen", "", "")) << "tmux's type, or screen far away over ssh";
  EXPECT_FALSE(UnderGnuScreen("screen", "123.pts-0.host", "/tmp/tmux-0/default,1,0"))
      << "tmux started inside screen";
  EXPECT_FALSE(UnderGnuScreen("xterm", "123.pts-0.host", "")) << "an xterm started from screen";
}

}  // namespace
}  // namespace zsolve
