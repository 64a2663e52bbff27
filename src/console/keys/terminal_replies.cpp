// The colour a terminal's reply names, in the forms of X's colour syntax that terminals use.
#include "console/keys/terminal_replies.hpp"

#include <cstdint>
#include <vector>

namespace zsolve {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to 4 hex digits, as a fraction of their largest value, in 8 bits.
std::optional<std::uint8_t> ScaledComponent(std::string_view digits) {
  // Four digits at most keep the shift below at 16 bits or fewer and value * 255 within 32 bits.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  // Adding half the divisor rounds to the nearest: "8" gives (8 * 255 + 7) / 15 = 136, and "ffff"
  // gives 255.
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // For the last part end is npos, and substr cuts the oversized count to what is left. Empty
    // parts are kept, so "ff//00" has three, and ScaledComponent refuses the middle one.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// count must be at least 3, since parts[2] is read once the sizes match. A fourth part, the alpha,
// is counted but neither parsed nor returned.
std::optional<Rgb> ParseRgb(std::string_view components, std::size_t count) {
  const std::vector<std::string_view> parts = Split(components, '/');
  if (parts.size() != count) return std::nullopt;
  const auto red = ScaledComponent(parts[0]);
  const auto green = ScaledComponent(parts[1]);
  const auto blue = ScaledComponent(parts[2]);
  if (!red || !green || !blue) return std::nullopt;
  return Rgb{*red, *green, *blue};
}

// #RGB, #RRGGBB, #RRRGGGBBB, #RRRRGGGGBBBB: the digits are the high bits of each component.
std::optional<Rgb> ParseHashRgb(std::string_view digits) {
  if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 12) return std::nullopt;
  const std::size_t n = digits.size() / 3;
  std::uint8_t components[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (const char c : digits.substr(i * n, n)) {
      const int digit = HexValue(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // One digit shifts left by 4, so "#fff" gives 240 each, where "rgb:f/f/f" gives 255; three
    // digits shift right by 4, four by 8.
    const int shift = 4 * static_cast<int>(n) - 8;
    components[i] = static_cast<std::uint8_t>(shift >= 0 ? value >> shift : value << -shift);
  }
  return Rgb{components[0], components[1], components[2]};
}

}  // namespace

// Prefixes match in lower case only. On nullopt, TakeBackground leaves the stored background as it
// was.
std::optional<Rgb> ParseColourSpecification(std::string_view text) {
  if (text.starts_with("rgb:")) return ParseRgb(text.substr(4), 3);
  if (text.starts_with("rgba:")) return ParseRgb(text.substr(5), 4);
  if (text.starts_with("#")) return ParseHashRgb(text.substr(1));
  return std::nullopt;
}

}  // namespace zsolve
