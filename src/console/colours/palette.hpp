// Colours: the palette indices the program draws in, what a colour looks like (Rgb), and the
// 16-colour palette's two orders: a PC attribute has blue, green and red in bits 0, 1 and 2, ANSI
// colour numbers have red, green and blue. Swapping red and blue turns either into the other.
#pragma once

#include <cstdint>

namespace zsolve {

inline constexpr std::uint8_t LightGray = 7;
inline constexpr std::uint8_t LightGreen = 10;
inline constexpr std::uint8_t Yellow = 14;

// A colour as the screen shows it, 8 bits for each of red, green and blue.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour 0-7 in one order, in the other; the bright bit 3 is left as it is.
constexpr int SwapRedAndBlue(int colour) {
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace zsolve
