// The replies to the start-up queries taken out of the input at any time in the window after
// them, cut anywhere, in 7-bit and 8-bit forms; the keys typed meanwhile in order and with
// their meaning. Time is given: each piece of input comes at a stated millisecond.
#include "console/reply_filter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "scripted_terminal.hpp"

namespace zsolve {
namespace {

using namespace std::string_literals;

constexpr std::string_view WhiteReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view Attributes = "\x1b[?64;22c";
constexpr Rgb White{255, 255, 255};

struct Arrival {
  std::int64_t at;  // milliseconds after the queries
  std::string bytes;
};

// The keys as the decoder is given them, a pause shown as "|".
std::string Shown(const FilteredKeys& keys) {
  std::string shown;
  std::size_t pause = 0;
  for (std::size_t i = 0; i <= keys.bytes.size(); ++i) {
    while (pause < keys.pauses.size() && keys.pauses[pause] == i) {
      shown += '|';
      ++pause;
    }
    if (i < keys.bytes.size()) shown += keys.bytes[i];
  }
  return shown;
}

// Feeds the arrivals as the edge would, with the filter's timeouts run at its deadlines in
// between, and after the last one until nothing is held.
struct Filtered {
  std::string keys;
  std::optional<Rgb> background;
  bool awaited = false;  // a reply is still awaited after the last arrival
};

Filtered Feed(const std::vector<Arrival>& arrivals, int attributeReplies = 1) {
  ReplyFilter filter = StartReplyFilter(0, attributeReplies);
  FilteredKeys keys;
  const auto timeoutsUntil = [&](std::int64_t now) {
    for (auto deadline = FilterDeadline(filter); deadline && *deadline <= now;
         deadline = FilterDeadline(filter)) {
      FilterTimeout(filter, *deadline, keys);
    }
  };
  std::int64_t last = 0;
  for (const Arrival& arrival : arrivals) {
    timeoutsUntil(arrival.at - 1);
    FilterBytes(filter, arrival.bytes, arrival.at, keys);
    last = arrival.at;
  }
  Filtered result;
  result.awaited = RepliesAwaited(filter, last);
  timeoutsUntil(last + 2 * ReplyWindowMs);
  result.keys = Shown(keys);
  result.background = filter.background;
  return result;
}

struct FilterCase {
  const char* what;
  std::vector<Arrival> arrivals;
  std::string keys;
  std::optional<Rgb> background;
};

void ExpectFiltered(const std::vector<FilterCase>& cases) {
  for (const FilterCase& c : cases) {
    const Filtered filtered = Feed(c.arrivals);
    EXPECT_EQ(filtered.keys, c.keys) << c.what;
    EXPECT_EQ(filtered.background, c.background) << c.what;
  }
}

TEST(ReplyFilter, TakesRepliesOutInEveryFormAndKeepsTheKeys) {
  const std::string reply(WhiteReply);
  const std::string da(Attributes);
  ExpectFiltered({
      {"whole, keys around", {{5, "ab" + reply + "c" + da}}, "abc", White},
      {"ended by BEL", {{5, "\x1b]11;rgb:ff/ff/ff\x07" + da}}, "", White},
      {"8-bit C1",
       {{5,
         "\x9d"
         "11;rgb:ffff/ffff/ffff\x9c\x9b?64c"}},
       "",
       White},
      {"UTF-8 forms of C1",
       {{5,
         "\xc2\x9d"
         "11;rgb:ffff/ffff/ffff\xc2\x9c\xc2\x9b?64c"}},
       "",
       White},
      {"NUL and DEL inside",
       {{5,
         "\x1b]11;rgb:ff"
         "\0"
         "ff/ffff\x7f/ffff\x1b\\\x1b[?6\x7f"
         "4c"s}},
       "",
       White},
      {"Enter typed into a reply cut in two",
       {{5, "\x1b]11;rgb:ff"}, {60, "\r"}, {90, "ff/ffff/ffff\x1b\\" + da}},
       "\r",
       White},
      {"cancelled by CAN", {{5, "\x1b]11;rgb:ff\x18x" + da}}, "x", std::nullopt},
      {"only the device attributes", {{5, "7" + da + "1"}}, "71", std::nullopt},
      {"late and whole", {{5, da}, {1000, reply}, {1100, "x"}}, "x", White},
      {"late, duplicated, interleaved",
       {{300, "1" + reply}, {310, da + "2" + reply}, {2000, da + "3"}},
       "123",
       White},
      {"a report split with long pauses",
       {{5, "9"}, {400, "\x1b[?6"}, {500, "4"}, {700, "c"}},
       "9",
       std::nullopt},
      {"after the window, to the key decoder", {{5, da}, {6000, reply}}, reply, std::nullopt},
      {"xterm's device attributes",
       {{5, reply + "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}},
       "",
       White},
      {"split across reads",
       {{5, "\x1b]11;rgb:ff"},
        {6, "ff/ffff/ff"},
        {7, "ff\x1b"},
        {8, "\\"},
        {9, "\x1b["},
        {10, "?6"},
        {11, "c"}},
       "",
       White},
      {"another colour's reply: no background",
       {{5, "\x1b]10;rgb:ffff/ffff/ffff\x1b\\" + da}},
       "",
       std::nullopt},
      {"a string cut short by a reply", {{5, "\x1b]11;rgb:ff" + da}}, "", std::nullopt},
      {"an echoed query", {{5, "\x1b]11;?\x1b\\" + da}}, "", std::nullopt},
      {"another report", {{5, "\x1b[?1;2$y" + da}}, "", std::nullopt},
  });
}

// Keys that start as replies do: ESC alone, Alt with a key, the sequences of cursor keys, and
// a Latin-1 letter whose byte leads the UTF-8 form of C1 controls.
TEST(ReplyFilter, KeysThatStartAsRepliesDoAreKeys) {
  const std::string da(Attributes);
  ExpectFiltered({
      // 7, ESC, 1, Enter at 20, 50, 120 and 300 ms: ESC is the ESC key, then 1 on its own.
      {"ESC typed alone in the wait",
       {{20, "7"}, {50, "\x1b"}, {120, "1"}, {300, "\r"}},
       "7\x1b|1\r",
       std::nullopt},
      {"ESC alone, nothing after it", {{50, "\x1b"}}, "\x1b|", std::nullopt},
      {"ESC alone after the replies", {{5, da}, {50, "\x1b"}, {200, "1"}}, "\x1b|1", std::nullopt},
      {"Alt with a key",
       {{5, da},
        {50,
         "\x1b"
         "1"}},
       "\x1b"
       "1",
       std::nullopt},
      {"Alt with a key before the replies",
       {{50,
         "\x1b"
         "1"}},
       "\x1b"
       "1",
       std::nullopt},
      {"a cursor key", {{50, "\x1b[D"}, {60, da}}, "\x1b[D", std::nullopt},
      {"a cursor key cut after ESC [",
       {{50, "\x1b["}, {70, "D"}, {80, da}},
       "\x1b[D",
       std::nullopt},
      {"Alt+] and a key", {{5, da}, {50, "\x1b]x"}}, "\x1b]x", std::nullopt},
      {"Latin-1 A with circumflex",
       {{5, da},
        {50,
         "\xc2"
         "a"}},
       "\xc2"
       "a",
       std::nullopt},
      {"Alt+] twice and a cursor key",
       {{5, "\x1b]a\x1b]\x1b[A"}},
       "\x1b]a\x1b]\x1b[A",
       std::nullopt},
      {"ESC, then the reply", {{5, "\x1b\x1b[?6c"}}, "\x1b", std::nullopt},
      {"sequences that are keys, and an ESC at the end",
       {{5, "\x1b[1;5D\x1bOP\x1b"}},
       "\x1b[1;5D\x1bOP\x1b|",
       std::nullopt},
  });
}

// The reply cut in two at every place, the rest after 100 ms and after 1 s; a key typed before
// it and keys after. Only a cut right after the ESC, with the rest later than an ESC is held,
// lets the ESC go as a key; the rest is still known by its form and dropped.
TEST(ReplyFilter, AReplyCutAnywhereAfterAnyPauseIsNeverTyped) {
  const std::string reply(WhiteReply);
  for (const std::int64_t pause : {20, 100, 1000}) {
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
      const Filtered filtered = Feed({{300, "7"},
                                      {400, reply.substr(0, cut)},
                                      {400 + pause, reply.substr(cut)},
                                      {1500 + pause, "1\r"}});
      const bool escapeLetGo = cut == 1 && pause > SplitReplyWaitMs;
      EXPECT_EQ(filtered.keys, escapeLetGo ? "7\x1b|1\r" : "71\r")
          << "cut " << cut << ", pause " << pause;
      EXPECT_EQ(filtered.background, White) << "cut " << cut << ", pause " << pause;
    }
  }
}

TEST(ReplyFilter, TheDeviceAttributesEndTheWaitTheLastOfThemUnderAMultiplexer) {
  const std::string da(Attributes);
  EXPECT_TRUE(Feed({{5, "x"}}).awaited);
  EXPECT_FALSE(Feed({{5, da}}).awaited);
  EXPECT_TRUE(Feed({{5, std::string(WhiteReply)}}).awaited) << "the device attributes come last";
  ReplyFilter screen = StartReplyFilter(0, 2);
  FilteredKeys keys;
  FilterBytes(screen, da, 5, keys);
  EXPECT_TRUE(RepliesAwaited(screen, 5)) << "the multiplexer's own answer";
  FilterBytes(screen, std::string(WhiteReply) + da, 6, keys);
  EXPECT_FALSE(RepliesAwaited(screen, 6));
  EXPECT_EQ(screen.background, White);
  EXPECT_FALSE(RepliesAwaited(StartReplyFilter(0, 1), ReplyWindowMs)) << "the window closed";
}

// The edge's reads through the filter, with time that passes only as the script says: input
// that comes at stated times, and reads that wait as long as they are asked to.
struct TimedInput {
  std::vector<Arrival> arrivals;
  std::size_t next = 0;
  std::int64_t now = 0;
  std::vector<int> timeouts;

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): ConsoleIo::read's order
  int Read(unsigned char* buffer, int capacity, int timeoutMs) {
    timeouts.push_back(timeoutMs);
    if (next == arrivals.size()) {
      if (timeoutMs < 0) return -1;
      now += timeoutMs;
      return 0;
    }
    const Arrival& arrival = arrivals[next];
    if (timeoutMs >= 0 && arrival.at > now + timeoutMs) {
      now += timeoutMs;
      return 0;
    }
    now = std::max(now, arrival.at);
    const std::size_t n = std::min(arrival.bytes.size(), static_cast<std::size_t>(capacity));
    std::copy_n(arrival.bytes.data(), n, buffer);
    ++next;
    return static_cast<int>(n);
  }
};

struct FilteredConsole {
  TimedInput input;
  FilteredReader reader;
  testing::ScriptedTerminal terminal;
  Console console;

  explicit FilteredConsole(std::vector<Arrival> arrivals) {
    input.arrivals = std::move(arrivals);
    const RawRead read = [this](unsigned char* buffer, int capacity, int timeoutMs) {
      return input.Read(buffer, capacity, timeoutMs);
    };
    const MillisecondClock clock = [this] { return input.now; };
    reader.filter = StartReplyFilter(0, 1);
    AwaitReplies(reader, read, clock, 200);
    ConsoleIo io = terminal.Io();
    io.read = [this, read, clock](unsigned char* buffer, int capacity, int timeoutMs) {
      return ReadFiltered(reader, read, clock, buffer, capacity, timeoutMs);
    };
    console = MakeConsole(testing::TerminalSetup(), io);
  }
};

// The start-up wait ends at the device attributes, or after 200 ms on a terminal that answers
// nothing; the keys typed in it are the first ones read, ESC alone among them as the ESC key.
TEST(ReadFiltered, KeysTypedInTheWaitAreReadInOrderWithTheirMeaning) {
  FilteredConsole silent({{20, "7"}, {50, "\x1b"}, {120, "1"}, {300, "\r"}, {320, "2\r"}});
  EXPECT_EQ(silent.input.now, 200) << "the wait's bound";
  EXPECT_EQ(ReadLine(silent.console), "1") << "7, then ESC clearing it, then 1";
  EXPECT_EQ(ReadLine(silent.console), "2");

  FilteredConsole answering({{3, "ab"},
                             {4, std::string(WhiteReply) + "c" + std::string(Attributes)},
                             {500, "\x1b]11;rgb:0000/"},
                             {650, "0000/0000\x1b\\d\r"}});
  EXPECT_EQ(answering.input.now, 4) << "no wait after the device attributes";
  EXPECT_EQ(answering.reader.filter.background, White);
  EXPECT_EQ(ReadLine(answering.console), "abcd");
}

// A lone ESC at the closing prompt ends the run; a reply cut after its ESC, with its rest
// 100 ms later, is no key at all.
TEST(ReadFiltered, AReplyCutAfterItsEscIsNoKey) {
  FilteredConsole late(
      {{300, "\x1b"}, {400, "]11;rgb:ffff/ffff/ffff\x1b\\"}, {450, "\x1b[?64c"}, {600, "x"}});
  EXPECT_EQ(ReadKey(late.console), 'x');
  FilteredConsole typed({{300, "\x1b"}, {900, "y"}});
  EXPECT_EQ(ReadKey(typed.console), 27);
  EXPECT_EQ(ReadKey(typed.console), 'y');
}

}  // namespace
}  // namespace zsolve
