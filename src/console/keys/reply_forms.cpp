// The replies to the queries sent at start (terminal_escapes.hpp): one row each.
#include "console/keys/reply_forms.hpp"

#include "console/keys/terminal_replies.hpp"

namespace zsolve {
namespace {

void TakeBackground(std::string_view rest, TerminalReplies& replies) {
  const std::optional<Rgb> colour = ParseColourSpecification(rest);
  if (colour) replies.background = colour;
}

// Terminals answer in order, and the device attributes were asked for last.
void TakeLast(std::string_view /*rest*/, TerminalReplies& replies) {
  replies.lastIn = true;
}

// clang-format off
constexpr ReplyForm Forms[] = {
    {ReplyIntroducer::Osc, "11;", 0, TakeBackground},  // OSC 11: the background colour
    {ReplyIntroducer::Csi, "?", 'c', TakeLast},        // DA: the device attributes
};
// clang-format on

}  // namespace

std::span<const ReplyForm> ReplyForms() {
  return Forms;
}

void SettleReply(ReplyIntroducer introducer, std::string_view text, char final,
                 TerminalReplies& replies) {
  for (const ReplyForm& form : Forms) {
    if (form.introducer == introducer && form.final == final && text.starts_with(form.lead)) {
      form.settle(text.substr(form.lead.size()), replies);
      return;
    }
  }
}

}  // namespace zsolve
