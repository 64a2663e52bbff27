// The start-up query: the terminal asked for its background colour, in raw mode, and what it
// and the environment tell of its colours handed to the console; and the input read through
// the filter that takes the replies out, however late and cut they come.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/posix/terminal_edge.hpp"
#include "console/reply_filter.hpp"
#include "console/terminal_colours.hpp"
#include "console/terminal_escapes.hpp"
#include "console/terminal_replies.hpp"

namespace zsolve::posix_edge {

namespace {

// How long the replies to the start-up queries are awaited at most. Every terminal answers the
// device attributes query at once, so this is spent only on one that does not, or over a link
// slower than this; replies that come later, in the next seconds, are taken out all the same.
constexpr int ReplyWaitMs = 200;

// The replies awaited and the keys typed meanwhile, from the query on; every read goes
// through it.
FilteredReader reader;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Asks the terminal for its background colour and reads until the device attributes are in;
// keys typed meanwhile are kept, in order, for the console to read first.
std::optional<Rgb> AskForBackground(std::string_view term) {
  const std::string_view query = UnderGnuScreen(term, Environment("STY"), Environment("TMUX"))
                                     ? BackgroundQueryThroughScreen
                                     : BackgroundQuery;
  WriteAll(STDOUT_FILENO, query.data(), query.size());
  const std::int64_t start = NowMs();
  reader.filter = StartReplyFilter(start, 1);
  AwaitReplies(reader, ReadBytesWithin, NowMs, start + ReplyWaitMs);
  return reader.filter.background;
}

}  // namespace

// What the terminal and the environment tell of its colours. The query needs raw mode: its
// replies come unechoed and at once.
void FindColours(ConsoleSetup& setup) {
  if (setup.plainOutput) return;
  TerminalFacts facts;
  facts.colourFgBg = Environment("COLORFGBG");
  facts.term = Environment("TERM");
  facts.noColour = Environment("NO_COLOR");
  if (edge.rawTaken && AsksForBackground(facts.term, facts.noColour)) {
    facts.reportedBackground = AskForBackground(facts.term);
  }
  setup.terminalColours = FindTerminalColours(facts);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order ConsoleIo::read is called with
int ReadKeyBytes(unsigned char* buffer, int capacity, int timeoutMs) {
  return ReadFiltered(reader, ReadBytesWithin, NowMs, buffer, capacity, timeoutMs);
}

}  // namespace zsolve::posix_edge
