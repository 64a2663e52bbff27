// The queries made at start, and the colour their reply names; reply_filter.hpp takes the
// replies out of the input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/palette.hpp"

namespace zsolve {

// The background colour (OSC 11), then the device attributes (DA), which every terminal
// answers, and in order: once that reply is in, the colour either came or will not.
inline constexpr std::string_view BackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";
// The same under GNU screen, which answers the device attributes itself, at once, and passes
// the colour query on to the terminal outside, whose answer comes later: the attributes query
// goes through to that terminal too, in a DCS string that screen passes on as it is, and its
// answer comes after the colour's.
inline constexpr std::string_view BackgroundQueryThroughScreen = "\x1b]11;?\x1b\\\x1bP\x1b[c\x1b\\";

// The colour in X's colour syntax, as OSC 11 replies give it: rgb:R/G/B with 1 to 4
// hex digits for each component (scaled to 8 bits), rgba:R/G/B/A, or #RGB with 1 to 4 digits
// for each (their high bits).
std::optional<Rgb> ParseColourSpecification(std::string_view text);

}  // namespace zsolve
