// The start-up query: the terminal asked for its background colour, in raw mode, and what it
// and the environment tell of its colours handed to the console.
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/posix/terminal_edge.hpp"
#include "console/terminal_colours.hpp"
#include "console/terminal_escapes.hpp"
#include "console/terminal_replies.hpp"

namespace zsolve::posix_edge {

namespace {

// How long the replies to the start-up queries are awaited at most. Every terminal answers the
// device attributes query at once, so this is spent only on one that does not, or over a link
// slower than this; replies that come later are dropped by the key decoder.
constexpr int ReplyWaitMs = 200;

// Asks the terminal for its background colour and reads until the device attributes are in;
// keys typed meanwhile are kept, in order, for the console to read first.
std::optional<Rgb> AskForBackground(std::string& earlyInput) {
  using Clock = std::chrono::steady_clock;
  WriteAll(STDOUT_FILENO, BackgroundQuery.data(), BackgroundQuery.size());
  ReplyScanner scanner;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ReplyWaitMs);
  while (!scanner.attributesCame) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    unsigned char buffer[256];
    const int count =
        ReadBytesWithin(buffer, static_cast<int>(sizeof buffer), static_cast<int>(left));
    if (count <= 0) break;
    ScanReplies(
        scanner,
        std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count)),
        earlyInput);
  }
  EndReplies(scanner, earlyInput);
  return scanner.background;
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
    facts.reportedBackground = AskForBackground(setup.earlyInput);
  }
  setup.terminalColours = FindTerminalColours(facts);
}

}  // namespace zsolve::posix_edge
