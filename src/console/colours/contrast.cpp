// WCAG 2 relative luminance and contrast, and xterm's colour numbers.
#include "console/colours/contrast.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace zsolve {
namespace {

// Undoes the sRGB curve, as the luminance weights hold for linear light only. Components up to 10
// (10/255 = 0.039) take the straight part.
double Linear(std::uint8_t component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// xterm's defaults for colours 0-15, in ANSI order.
constexpr std::array<Rgb, 16> XtermPalette = {{
    {0x00, 0x00, 0x00},
    {0xcd, 0x00, 0x00},
    {0x00, 0xcd, 0x00},
    {0xcd, 0xcd, 0x00},
    {0x00, 0x00, 0xee},
    {0xcd, 0x00, 0xcd},
    {0x00, 0xcd, 0xcd},
    {0xe5, 0xe5, 0xe5},
    {0x7f, 0x7f, 0x7f},
    {0xff, 0x00, 0x00},
    {0x00, 0xff, 0x00},
    {0xff, 0xff, 0x00},
    {0x5c, 0x5c, 0xff},
    {0xff, 0x00, 0xff},
    {0x00, 0xff, 0xff},
    {0xff, 0xff, 0xff},
}};

// The first step is 95 and the others 40, so a table is used, not a multiplication.
constexpr std::array<std::uint8_t, 6> CubeLevels = {0, 95, 135, 175, 215, 255};

}  // namespace

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  return LuminanceContrast(RelativeLuminance(a), RelativeLuminance(b));
}

double LuminanceContrast(double a, double b) {
  // Taking max and min makes the argument order irrelevant; 0.05 keeps the divisor above zero for
  // black.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsLight(Rgb background) {
  // True from a luminance of about 0.18 up, well below half.
  return ContrastRatio(background, Rgb{0, 0, 0}) > ContrastRatio(background, Rgb{255, 255, 255});
}

Rgb XtermColour(int number) {
  // Out of range gives black, and keeps the table indices below valid.
  if (number < 0 || number > 255) return Rgb{};
  if (number < 16) return XtermPalette[static_cast<std::size_t>(number)];
  if (number >= 232) {
    // From 8 to 238, so it fits the byte.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (number - 232));
    return Rgb{grey, grey, grey};
  }
  // Base-6 digits, red first: 130 gives 114, digits 3, 1, 0, so 175, 95, 0.
  const int cube = number - 16;
  return Rgb{CubeLevels[static_cast<std::size_t>(cube / 36)],
             CubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
             CubeLevels[static_cast<std::size_t>(cube % 6)]};
}

}  // namespace zsolve
