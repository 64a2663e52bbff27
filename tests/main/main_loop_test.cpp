// The main loop through a console with scripted keys and text output: the screen of each pass,
// the two layouts of the result line, the closing key, and the state kept between passes.
#include "main/main_loop.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/colours/text_attribute.hpp"
#include "console/console_state.hpp"
#include "console/scripted_terminal.hpp"
#include "main/screen_texts.hpp"

namespace zsolve {
namespace {

using testing::ScriptedTerminal;

using testing::ClosingPrompt;
using testing::Heading;
constexpr std::string_view Esc = "\x1b";

// Entries end with Enter; a key is sent on its own, followed by a pause.
void Type(ScriptedTerminal& io, std::initializer_list<std::string_view> entries) {
  for (const std::string_view entry : entries) {
    io.input.emplace_back(std::string(entry) + "\r");
    io.input.emplace_back(testing::Pause);
  }
}

void Press(ScriptedTerminal& io, std::string_view key) {
  io.input.emplace_back(key);
  io.input.emplace_back(testing::Pause);
}

std::string RunLoop(ScriptedTerminal& io) {
  Console console = MakeConsole(testing::TextSetup(), io.Io());
  MainLoop(console);
  return io.AllWritten();
}

TEST(MainLoop, DrawsTheExampleScreenAndEndsOnEsc) {
  ScriptedTerminal io;
  Type(io, {"1", "1", "-1", "0"});
  Press(io, Esc);
  EXPECT_EQ(RunLoop(io), std::string(Heading) +
                             "  m1 ? 1\n"
                             "  a1 ? 1\n"
                             "  b1 ? -1\n"
                             "  m2 ? 0\n"
                             "\n"
                             "The equation has a unique solution: z = 1\n"
                             "\n" +
                             std::string(ClosingPrompt));
}

struct VerdictCase {
  std::initializer_list<std::string_view> entries;
  std::string_view result;  // from "The equation has " to the closing prompt
};

TEST(MainLoop, ShowsEachVerdictWithItsLayout) {
  // Only a unique solution is followed by an empty line before the prompt.
  const VerdictCase cases[] = {
      {{"1", "1", "-1", "0"}, "a unique solution: z = 1\n\n"},
      {{"2", "1", "3", "1", "2", "6"}, "an infinity of solutions\n"},
      {{"2", "1", "3", "1", "2", "5"}, "no solution\n"},
      {{"i", "1", "1", "1", "1", "0"}, "a unique solution: z = -0.5+0.5i\n\n"},
      {{"1", "1", "0", "0"}, "a unique solution: z = 0\n\n"},
      {{"1", "i", "1", "0"}, "a unique solution: z = i\n\n"},
  };
  for (const VerdictCase& c : cases) {
    ScriptedTerminal io;
    Type(io, c.entries);
    Press(io, Esc);
    const std::string screen = RunLoop(io);
    const std::string expected =
        "\n\nThe equation has " + std::string(c.result) + std::string(ClosingPrompt);
    ASSERT_GE(screen.size(), expected.size());
    EXPECT_EQ(screen.substr(screen.size() - expected.size()), expected) << screen;
  }
}

TEST(MainLoop, KeepsStateAcrossPassesAndClearsBeforeEach) {
  // The second pass has m2 = 0: a2 and b2 are neither asked for nor shown, and the unique
  // solution of the first pass is not shown with the second verdict.
  ScriptedTerminal io;
  Type(io, {"2", "1", "3", "1", "1", "5"});
  Press(io, " ");
  Type(io, {"1", "1", "-1", "0"});
  Press(io, "q");
  Type(io, {"2", "1", "3", "1", "2", "5"});
  Press(io, Esc);
  const std::string pass1 = std::string(Heading) +
                            "  m1 ? 2\n  a1 ? 1\n  b1 ? 3\n  m2 ? 1\n  a2 ? 1\n  b2 ? 5\n"
                            "\nThe equation has a unique solution: z = -1\n\n" +
                            std::string(ClosingPrompt);
  // A clear in text output only ends the open line.
  const std::string pass2 = "\n" + std::string(Heading) +
                            "  m1 ? 1\n  a1 ? 1\n  b1 ? -1\n  m2 ? 0\n"
                            "\nThe equation has a unique solution: z = 1\n\n" +
                            std::string(ClosingPrompt);
  const std::string pass3 = "\n" + std::string(Heading) +
                            "  m1 ? 2\n  a1 ? 1\n  b1 ? 3\n  m2 ? 1\n  a2 ? 2\n  b2 ? 5\n"
                            "\nThe equation has no solution\n" +
                            std::string(ClosingPrompt);
  EXPECT_EQ(RunLoop(io), pass1 + pass2 + pass3);
}

TEST(MainLoop, AnyKeyButEscStartsANewEquationWithoutTouchingTheNextEntry) {
  // Keys with a second code: if it leaked, it would be typed into m1 ("K" for Left, "G" for
  // Home) and the entry "2" would be refused or changed.
  // clang-format off
  const std::string_view keys[] = {
      "x",
      "\x03",
      "\r",
      "\t",
      "\x1b[D",
      "\x1b[C",
      "\x1b[A",
      "\x1b[H",
      "\x1b[F",
      "\x1bOP",
      "\033a",  // Alt+a: ESC then "a" (a hex escape would swallow the "a")
      "\x1b[Z",
      "\x1b[3~",
      "\x1b[1~",
      "\x1b[24~",
      "\x1b[1;5D",
      "\x7f",
      "\x1a",
      std::string_view("\0", 1),
      "\xc3\xa9",
  };
  // clang-format on
  for (const std::string_view key : keys) {
    std::string shown;
    for (const char c : key) shown += std::to_string(static_cast<unsigned char>(c)) + " ";
    SCOPED_TRACE("key bytes: " + shown);
    ScriptedTerminal io;
    Type(io, {"1", "1", "-1", "0"});
    Press(io, key);
    Type(io, {"2", "1", "-4", "0"});
    Press(io, Esc);
    const std::string screen = RunLoop(io);
    const std::string second = "\n" + std::string(Heading) +
                               "  m1 ? 2\n  a1 ? 1\n  b1 ? -4\n  m2 ? 0\n"
                               "\nThe equation has a unique solution: z = 4\n\n" +
                               std::string(ClosingPrompt);
    ASSERT_GE(screen.size(), second.size());
    EXPECT_EQ(screen.substr(screen.size() - second.size()), second) << screen;
  }
}

TEST(MainLoop, EscWritesNothingMoreAndReadsNoFurtherKey) {
  ScriptedTerminal io;
  Type(io, {"1", "1", "-1", "0"});
  Press(io, Esc);
  io.input.emplace_back("never read");
  const std::string screen = RunLoop(io);
  EXPECT_EQ(screen.substr(screen.size() - ClosingPrompt.size()), ClosingPrompt);
  ASSERT_FALSE(io.input.empty());
  EXPECT_EQ(io.input.back(), "never read");
}

// The colours in force at each clear, read from the bytes written to a terminal: the last SGR
// sequence before each erase of the display (ED, ESC [ 2 J).
std::vector<std::string> ColoursAtEachClear(const std::string& bytes) {
  std::vector<std::string> colours;
  for (std::size_t at = bytes.find("\x1b[2J"); at != std::string::npos;
       at = bytes.find("\x1b[2J", at + 1)) {
    const std::string before = bytes.substr(0, at);
    std::string last = "(none)";
    for (std::size_t sgr = before.find("\x1b["); sgr != std::string::npos;
         sgr = before.find("\x1b[", sgr + 1)) {
      const std::size_t end = before.find_first_of("ABCDHJKm", sgr + 2);
      if (end != std::string::npos && before[end] == 'm') last = before.substr(sgr, end - sgr + 1);
    }
    colours.push_back(last);
  }
  return colours;
}

TEST(MainLoop, ClearsFirstInTheTerminalsOwnColoursThenInLightGray) {
  // Each pass ends in light grey whatever its verdict, so each later clear is light grey on
  // the terminal's own background; the first clear comes before any colour is set.
  ScriptedTerminal io;
  Type(io, {"1", "1", "-1", "0"});
  Press(io, "x");
  Type(io, {"2", "1", "3", "1", "2", "5"});
  Press(io, "x");
  Type(io, {"1", "1", "-1", "0"});
  Press(io, Esc);
  ConsoleSetup terminal;
  terminal.plainOutput = false;
  terminal.plainInput = false;
  Console console = MakeConsole(terminal, io.Io());
  MainLoop(console);
  const std::string grey = GraphicRendition(ApplyTextColor(OwnColours, LightGray), console.colours);
  EXPECT_EQ(ColoursAtEachClear(io.AllWritten()), (std::vector<std::string>{"(none)", grey, grey}));
}

}  // namespace
}  // namespace zsolve
