// The replies a terminal sends to the queries made at start (BackgroundQuery, in
// terminal_escapes.hpp), picked out of the bytes that arrive while they are awaited; the keys
// typed meanwhile pass through in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/palette.hpp"

namespace zsolve {

enum class ReplyPhase : std::uint8_t {
  Ground,     // between replies
  Escape,     // ESC held
  Csi,        // ESC [ held: a reply if ESC [ ? follows
  Marked,     // within ESC [ ? ...
  OscStart,   // ESC ] held: a reply if a digit follows
  Osc,        // within ESC ] digit ...
  OscEscape,  // ESC within it
};

struct ReplyScanner {
  ReplyPhase phase = ReplyPhase::Ground;
  std::string held;  // the bytes of what may yet turn out to be a reply
  std::optional<Rgb> background;
  bool attributesCame = false;  // the device attributes: no reply comes after them
};

// Feeds bytes: replies are taken out, and every other byte is appended to keys, in order.
void ScanReplies(ReplyScanner& scanner, std::string_view bytes, std::string& keys);
// The wait is over: what is held goes to keys as it is. A reply that finishes later is then
// dropped by the key decoder, which never takes a reply for a key.
void EndReplies(ReplyScanner& scanner, std::string& keys);

// The colour in X's colour syntax, as OSC 11 replies give it: rgb:R/G/B with 1 to 4
// hex digits for each component (scaled to 8 bits), rgba:R/G/B/A, or #RGB with 1 to 4 digits
// for each (their high bits).
std::optional<Rgb> ParseColourSpecification(std::string_view text);

}  // namespace zsolve
