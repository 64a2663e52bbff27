// Asking for the coefficients through a console with scripted keys: refusals repeat the prompt
// below the refused entry, zero is refused only for m1 and a1, and a2 and b2 are asked for
// only when m2 is not zero.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "complex/complex.hpp"
#include "console/console_state.hpp"
#include "console/scripted_terminal.hpp"
#include "entry/entry.hpp"

namespace zsolve {
namespace {

using testing::ScriptedTerminal;

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Values that no entry can produce, to see whether a coefficient was written.
constexpr Complex Untouched{0x1.234p-900, -0x1.5p+1000};

// One call of ReadCoefficients with the coefficients holding Untouched before it.
struct EntrySession {
  std::string screen;
  Complex m1 = Untouched, a1 = Untouched, b1 = Untouched, m2 = Untouched, a2 = Untouched,
          b2 = Untouched;
};

// Each entry is typed and ended with Enter; every entry must be used.
EntrySession ReadEntries(std::initializer_list<std::string_view> entries) {
  ScriptedTerminal io;
  for (const std::string_view entry : entries) {
    io.input.emplace_back(std::string(entry) + "\r");
    io.input.emplace_back(testing::Pause);
  }
  EntrySession session;
  Console console = MakeConsole(testing::TextSetup(), io.Io());
  ReadCoefficients(console, session.m1, session.a1, session.b1, session.m2, session.a2, session.b2);
  FlushOutput(console);  // the last echo waits in the buffer for the next read
  while (!io.input.empty() && io.input.front() == testing::Pause) io.input.pop_front();
  EXPECT_TRUE(io.input.empty()) << "entries left over";
  session.screen = io.AllWritten();
  return session;
}

void ExpectSame(Complex actual, Complex expected, const char* name) {
  EXPECT_EQ(Bits(actual.re), Bits(expected.re)) << name << ".re = " << actual.re;
  EXPECT_EQ(Bits(actual.im), Bits(expected.im)) << name << ".im = " << actual.im;
}

TEST(ReadCoefficients, AsksForAllSixInOrderWhenM2IsNotZero) {
  const EntrySession s = ReadEntries({"2", "1", "3", "1", "2", "5"});
  EXPECT_EQ(s.screen,
            "Please, enter the equation coefficients:\n"
            "  m1 ? 2\n"
            "  a1 ? 1\n"
            "  b1 ? 3\n"
            "  m2 ? 1\n"
            "  a2 ? 2\n"
            "  b2 ? 5\n");
  ExpectSame(s.m1, {2, 0}, "m1");
  ExpectSame(s.a1, {1, 0}, "a1");
  ExpectSame(s.b1, {3, 0}, "b1");
  ExpectSame(s.m2, {1, 0}, "m2");
  ExpectSame(s.a2, {2, 0}, "a2");
  ExpectSame(s.b2, {5, 0}, "b2");
}

TEST(ReadCoefficients, TinyM2StillAsksForA2AndB2) {
  const EntrySession s = ReadEntries({"1", "1", "0", "0.0000001", "3", "4"});
  EXPECT_NE(s.screen.find("  m2 ? 0.0000001\n  a2 ? 3\n  b2 ? 4\n"), std::string::npos) << s.screen;
  ExpectSame(s.m2, {0x1.ad7f29abcaf48p-24, 0}, "m2");
  ExpectSame(s.a2, {3, 0}, "a2");
  ExpectSame(s.b2, {4, 0}, "b2");
}

TEST(ReadCoefficients, ReadsTheTypedFormsAfterRewriting) {
  const EntrySession s = ReadEntries({"1,5", "2+i", "-i", "3,5-i", "i", "-2-3i"});
  ExpectSame(s.m1, {1.5, 0}, "m1");
  ExpectSame(s.a1, {2, 1}, "a1");
  ExpectSame(s.b1, {0, -1}, "b1");
  ExpectSame(s.m2, {3.5, -1}, "m2");
  ExpectSame(s.a2, {0, 1}, "a2");
  ExpectSame(s.b2, {-2, -3}, "b2");
  // The screen shows the entries as typed, not as rewritten.
  EXPECT_NE(s.screen.find("  m1 ? 1,5\n  a1 ? 2+i\n"), std::string::npos) << s.screen;
}

// Each of these reads as zero: refused for m1 and a1, accepted for b1 and m2, and as m2 it
// skips a2 and b2, which keep what they held.
TEST(ReadCoefficients, ZeroFormsAreRefusedForM1AndA1AndSkipA2AndB2) {
  for (const std::string_view zero :
       {"0", "-0", "0i", "-0i", "0,0", "", "+", "-", ".", "0+0i", "-.i", "000.000"}) {
    SCOPED_TRACE(std::string("entry \"") + std::string(zero) + '"');
    const EntrySession s = ReadEntries({zero, "1", zero, "1", zero, zero});
    std::ostringstream expected;
    expected << "Please, enter the equation coefficients:\n"
             << "  m1 ? " << zero << "\n"
             << "  m1 ? 1\n"
             << "  a1 ? " << zero << "\n"
             << "  a1 ? 1\n"
             << "  b1 ? " << zero << "\n"
             << "  m2 ? " << zero << "\n";
    EXPECT_EQ(s.screen, expected.str());
    ExpectSame(s.m1, {1, 0}, "m1");
    ExpectSame(s.a1, {1, 0}, "a1");
    EXPECT_TRUE(IsZero(s.b1));
    EXPECT_TRUE(IsZero(s.m2));
    ExpectSame(s.a2, Untouched, "a2");
    ExpectSame(s.b2, Untouched, "b2");
  }
}

TEST(ReadCoefficients, ARefusedEntryStaysOnItsLineAndThePromptRepeatsBelow) {
  const EntrySession s =
      ReadEntries({"2 + 3i", " 2", "2 ", "1,5+2,5i", "1+2+3i", "2i+3", "3I", "1e5", "2",  // m1
                   "1", "0", "0"});
  EXPECT_EQ(s.screen,
            "Please, enter the equation coefficients:\n"
            "  m1 ? 2 + 3i\n"
            "  m1 ?  2\n"
            "  m1 ? 2 \n"
            "  m1 ? 1,5+2,5i\n"
            "  m1 ? 1+2+3i\n"
            "  m1 ? 2i+3\n"
            "  m1 ? 3I\n"
            "  m1 ? 1e5\n"
            "  m1 ? 2\n"
            "  a1 ? 1\n"
            "  b1 ? 0\n"
            "  m2 ? 0\n");
  ExpectSame(s.m1, {2, 0}, "m1");
  ExpectSame(s.a2, Untouched, "a2");
}

TEST(ReadCoefficients, RefusalsForOtherCoefficientsRepeatTheirOwnPrompt) {
  const EntrySession s = ReadEntries({"1", "1", "x", "1", "y", "1", "1..", "2", "-i-i", "3"});
  EXPECT_EQ(s.screen,
            "Please, enter the equation coefficients:\n"
            "  m1 ? 1\n"
            "  a1 ? 1\n"
            "  b1 ? x\n"
            "  b1 ? 1\n"
            "  m2 ? y\n"
            "  m2 ? 1\n"
            "  a2 ? 1..\n"
            "  a2 ? 2\n"
            "  b2 ? -i-i\n"
            "  b2 ? 3\n");
  ExpectSame(s.b1, {1, 0}, "b1");
  ExpectSame(s.a2, {2, 0}, "a2");
  ExpectSame(s.b2, {3, 0}, "b2");
}

TEST(ReadCoefficients, CtrlCTypedIntoAnEntryIsRefusedNotAnInterrupt) {
  const EntrySession s = ReadEntries({"\x03", "1", "1", "0", "0"});
  std::size_t prompts = 0;
  for (std::size_t at = s.screen.find("  m1 ? "); at != std::string::npos;
       at = s.screen.find("  m1 ? ", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 2u) << s.screen;
  ExpectSame(s.m1, {1, 0}, "m1");
}

TEST(ReadCoefficient, AcceptsZeroUnlessRefused) {
  ScriptedTerminal io;
  io.input = {"0\r", testing::Pause, "0\r", testing::Pause, "5\r"};
  Console console = MakeConsole(testing::TextSetup(), io.Io());
  Complex kept = Untouched;
  ReadCoefficient(console, "b2", false, kept);
  FlushOutput(console);
  EXPECT_EQ(io.AllWritten(), "  b2 ? 0\n");
  EXPECT_TRUE(IsZero(kept));
  io.writes.clear();
  ReadCoefficient(console, "a1", true, kept);
  FlushOutput(console);
  EXPECT_EQ(io.AllWritten(), "  a1 ? 0\n  a1 ? 5\n");
  ExpectSame(kept, {5, 0}, "a1");
}

TEST(ReadCoefficient, EntriesOfFullLengthAreRead) {
  // 254 nines, the longest entry: read as the double nearest to 10^254.
  ScriptedTerminal io;
  // Appended, not string(254, '9') + "\r": with LTO and _FORTIFY_SOURCE=3 (Fedora's flags), g++ 12
  // takes that sum for an overflow of the small-string buffer (-Wstringop-overflow).
  std::string entry(254, '9');
  entry += '\r';
  io.input = {entry};
  Console console = MakeConsole(testing::TextSetup(), io.Io());
  Complex value;
  ReadCoefficient(console, "m1", true, value);
  EXPECT_EQ(value.re, 1e254);
  EXPECT_EQ(Bits(value.im), Bits(0.0));
}

}  // namespace
}  // namespace zsolve
