// The terminal's replies that the input decoder knows by name, as rows of data: how each
// begins, and what it settles. Any other reply is still known by its grammar and dropped.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/palette.hpp"

namespace zsolve {

// What the replies to the start-up queries have said so far.
struct TerminalReplies {
  std::optional<Rgb> background;  // the colour the background query was answered with
  bool lastIn = false;            // the reply that comes last is in: no other is coming
};

// The kinds of string or sequence a reply comes as.
enum class ReplyIntroducer : unsigned char {
  Csi,  // ESC [ with a private marker, ending in a final byte: a report
  Osc,  // ESC ], to BEL or ST: an operating system command
  Dcs,  // ESC P, to ST: a device control string
};

struct ReplyForm {
  ReplyIntroducer introducer;
  // What its text starts with: a report's private marker, or a string's number and ";".
  std::string_view lead;
  char final;  // a report's final byte; 0 for a string
  // What the reply tells, given its text after the lead.
  void (*settle)(std::string_view rest, TerminalReplies& replies);
};

std::span<const ReplyForm> ReplyForms();

// The reply as read (its text without introducer and terminator; a report's text with its
// marker, before its final byte) settles what its form says; an unknown one settles nothing.
void SettleReply(ReplyIntroducer introducer, std::string_view text, char final,
                 TerminalReplies& replies);

}  // namespace zsolve
