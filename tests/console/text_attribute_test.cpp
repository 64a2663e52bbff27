// The attribute arithmetic of SetTextColor and the colours each attribute is sent as.
#include "console/text_attribute.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.hpp"

namespace zsolve {
namespace {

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

// PC order blue, green, cyan, red, magenta, brown, grey; bright as 90-97 and 100-107.
TEST(GraphicRendition, MapsThePcPaletteToAnsiColours) {
  const RenditionCase cases[] = {
      {OwnColours, "\x1b[0m"},
      {ApplyTextColor(OwnColours, 0), "\x1b[0;30m"},
      {ApplyTextColor(OwnColours, 1), "\x1b[0;34m"},
      {ApplyTextColor(OwnColours, 2), "\x1b[0;32m"},
      {ApplyTextColor(OwnColours, 3), "\x1b[0;36m"},
      {ApplyTextColor(OwnColours, 4), "\x1b[0;31m"},
      {ApplyTextColor(OwnColours, 5), "\x1b[0;35m"},
      {ApplyTextColor(OwnColours, 6), "\x1b[0;33m"},
      {ApplyTextColor(OwnColours, LightGray), "\x1b[0;37m"},
      {ApplyTextColor(OwnColours, 8), "\x1b[0;90m"},
      {ApplyTextColor(OwnColours, 9), "\x1b[0;94m"},
      {ApplyTextColor(OwnColours, LightGreen), "\x1b[0;92m"},
      {ApplyTextColor(OwnColours, 12), "\x1b[0;91m"},
      {ApplyTextColor(OwnColours, Yellow), "\x1b[0;93m"},
      {ApplyTextColor(OwnColours, 15), "\x1b[0;97m"},
      {KnownAttribute(0x1E), "\x1b[0;93;44m"},
      {KnownAttribute(0x9F), "\x1b[0;97;104m"},
      {KnownAttribute(0x60), "\x1b[0;30;43m"},
      {KnownAttribute(0xC7), "\x1b[0;37;101m"},
  };
  for (const RenditionCase& c : cases) {
    EXPECT_EQ(GraphicRendition(c.attribute), c.sequence) << std::hex << int(c.attribute.bits);
  }
}

}  // namespace
}  // namespace zsolve
