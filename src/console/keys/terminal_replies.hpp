// The colour a terminal's reply to the start-up query (BackgroundQuery, in terminal_escapes.hpp)
// names; the input decoder (key_decoder.hpp) reads the reply itself.
#pragma once

#include <optional>
#include <string_view>

#include "console/palette.hpp"

namespace zsolve {

// The colour in X's colour syntax, as OSC 11 replies give it: rgb:R/G/B with 1 to 4
// hex digits for each component (scaled to 8 bits), rgba:R/G/B/A, or #RGB with 1 to 4 digits
// for each (their high bits).
std::optional<Rgb> ParseColourSpecification(std::string_view text);

}  // namespace zsolve
