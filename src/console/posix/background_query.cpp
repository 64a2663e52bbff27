// The start-up query: the terminal asked for its background colour, in raw mode, and what it
// and the environment tell of its colours handed to the console. The replies are read by the
// console's own decoder, as every later byte is.
#include <unistd.h>

#include <string_view>

#include "console/console_state.hpp"
#include "console/posix/terminal_edge.hpp"
#include "console/terminal_colours.hpp"
#include "console/terminal_escapes.hpp"

namespace zsolve::posix_edge {

namespace {

// How long the replies to the start-up queries are awaited before the first screen is drawn.
// Every terminal answers the device attributes query at once, so this is spent only on one
// that does not, or over a link slower than this; replies that come later are still dropped.
constexpr int ReplyWaitMs = 200;

}  // namespace

// What the terminal and the environment tell of its colours. The query needs raw mode: its
// replies come unechoed and at once.
void FindColours(Console& console) {
  if (console.setup.plainOutput) return;
  TerminalFacts facts;
  facts.colourFgBg = Environment("COLORFGBG");
  facts.term = Environment("TERM");
  facts.noColour = Environment("NO_COLOR");
  if (edge.rawTaken && AsksForBackground(facts.term, facts.noColour)) {
    const std::string_view query =
        UnderGnuScreen(facts.term, Environment("STY"), Environment("TMUX"))
            ? BackgroundQueryThroughScreen
            : BackgroundQuery;
    WriteAll(STDOUT_FILENO, query.data(), query.size());
    WaitForReplies(console, ReplyWaitMs);
    facts.reportedBackground = console.decoder.replies.background;
  }
  UseTerminalColours(console, FindTerminalColours(facts));
}

}  // namespace zsolve::posix_edge
