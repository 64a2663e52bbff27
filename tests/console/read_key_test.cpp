// ReadKey over scripted input: extended keys, bursts, split sequences, the lone ESC, the flush
// before each wait, and the end of the input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/keys/key_decoder.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using testing::InputEnded;
using testing::Pause;
using testing::PlainSetup;
using testing::ScriptedTerminal;
using testing::TerminalSetup;

std::vector<int> ReadCodes(Console& console, int count) {
  std::vector<int> codes;
  codes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) codes.push_back(ReadKey(console));
  return codes;
}

TEST(ReadKey, ExtendedKeyGivesItsSecondCodeWithoutWaiting) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b[A"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadKey(console), 0);
  const std::size_t reads = terminal.readTimeouts.size();
  EXPECT_EQ(ReadKey(console), 72);
  EXPECT_EQ(terminal.readTimeouts.size(), reads);
}

TEST(ReadKey, OneReadMayHoldSeveralKeys) {
  ScriptedTerminal terminal;
  terminal.input = {"a\x1b[Db\x03"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadCodes(console, 5), (std::vector<int>{'a', 0, 75, 'b', 3}));
  EXPECT_EQ(terminal.readTimeouts.size(), 1u);
}

// Keys typed while the start-up replies are awaited come first, in order, the ESC of a key
// among them held for a reply's rest; the wait ends at the device attributes.
TEST(ReadKey, KeysTypedWhileTheRepliesAreAwaitedComeFirst) {
  ScriptedTerminal terminal;
  terminal.input = {"12\x1b", "[D", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?62;22c", "x"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  WaitForReplies(console, 200);
  EXPECT_EQ(terminal.input.size(), 1u) << "no read after the device attributes";
  EXPECT_EQ(console.decoder.replies.background, (Rgb{255, 255, 255}));
  EXPECT_EQ(ReadCodes(console, 5), (std::vector<int>{'1', '2', 0, 75, 'x'}));
}

// An arrow whose bytes arrive in two reads is still an arrow: the rest is waited for.
TEST(ReadKey, SequenceSplitBetweenReadsIsCompletedByTheNext) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b", "[", "D"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadCodes(console, 2), (std::vector<int>{0, 75}));
  EXPECT_EQ(terminal.readTimeouts, (std::vector<int>{-1, EscapeWaitMs, EscapeWaitMs}));
}

TEST(ReadKey, LoneEscapeIsTheEscapeKeyOnceTheWaitRunsOut) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b", Pause, "\x1b[C"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadCodes(console, 3), (std::vector<int>{27, 0, 77}));
  EXPECT_EQ(terminal.readTimeouts, (std::vector<int>{-1, EscapeWaitMs, -1}));
}

TEST(ReadKey, UnknownSequenceIsOneExtendedKey) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b[99;9zx"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadKey(console), 0);
  ReadKey(console);
  EXPECT_EQ(ReadKey(console), 'x');
}

TEST(ReadKey, EverythingDrawnIsWrittenInOneCallBeforeTheWait) {
  ScriptedTerminal terminal;
  terminal.input = {"k"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  ClearScreen(console);
  SetTextColor(console, Yellow);
  WriteLine(console, "heading");
  WriteText(console, "prompt ");
  std::size_t writesBeforeRead = 99;
  console.io.read = [&](unsigned char* buffer, int capacity, int timeoutMs) {
    writesBeforeRead = terminal.writes.size();
    return terminal.Read(buffer, capacity, timeoutMs);
  };
  EXPECT_EQ(ReadKey(console), 'k');
  EXPECT_EQ(writesBeforeRead, 1u);
  EXPECT_EQ(terminal.writes.at(0), "\x1b[H\x1b[2J\x1b[0;93mheading\r\nprompt ");
}

TEST(ReadKey, EndOfInputFlushesThenEndsWithoutReadingAgain) {
  ScriptedTerminal terminal;
  terminal.input = {"x"};
  Console console = MakeConsole(TerminalSetup(), terminal.Io());
  EXPECT_EQ(ReadKey(console), 'x');
  WriteText(console, "last words");
  EXPECT_THROW(ReadKey(console), InputEnded);
  EXPECT_EQ(terminal.endOfInputCalls, 1);
  EXPECT_EQ(terminal.writesAtEndOfInput, 1u);
  EXPECT_EQ(terminal.AllWritten(), "last words");
  EXPECT_EQ(terminal.readTimeouts.size(), 2u);
}

// Keys the decoder still held when the input ended are delivered before the end.
TEST(ReadKey, HeldEscapeAtEndOfInputIsDeliveredFirst) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b"};
  Console console = MakeConsole(PlainSetup(), terminal.Io());
  EXPECT_EQ(ReadKey(console), 27);
  EXPECT_THROW(ReadKey(console), InputEnded);
  EXPECT_EQ(terminal.readTimeouts.size(), 2u);
}

// A pipe has no timing: a sequence split between reads is waited for without a limit.
TEST(ReadKey, PlainInputIsNeverReadWithATimeLimit) {
  ScriptedTerminal terminal;
  terminal.input = {"\x1b", Pause, "[", "D", "\x1b", "x"};
  Console console = MakeConsole(PlainSetup(), terminal.Io());
  EXPECT_EQ(ReadCodes(console, 4), (std::vector<int>{0, 75, 27, 'x'}));
  for (const int timeout : terminal.readTimeouts) EXPECT_EQ(timeout, -1);
}

// A console of key events hands over codes already made: none is held, joined or changed, not
// even ESC, a 0 and its second code, or CR followed by LF; and no terminal bytes are read.
TEST(ReadKey, CodesOfKeyEventsPassThroughUnchanged) {
  ScriptedTerminal terminal;
  terminal.input = {"x"};
  ConsoleIo io = terminal.Io();
  std::vector<std::vector<std::uint8_t>> events = {{27, '[', 'A'}, {0, 72, 13}, {10, 0xe9}};
  std::size_t handed = 0;
  io.readCodes = [&](std::vector<std::uint8_t>& codes) {
    ASSERT_LT(handed, events.size());
    codes.insert(codes.end(), events[handed].begin(), events[handed].end());
    ++handed;
  };
  Console console = MakeConsole(TerminalSetup(), io);
  EXPECT_EQ(ReadCodes(console, 8), (std::vector<int>{27, '[', 'A', 0, 72, 13, 10, 0xe9}));
  EXPECT_EQ(handed, events.size());
  EXPECT_TRUE(terminal.readTimeouts.empty());
}

}  // namespace
}  // namespace zsolve
