// The terminal's replies in the input decoder: never a key, whenever they come (in the start-up
// wait or long after it) and however they are cut, in 7-bit and 8-bit forms; the keys typed
// around and inside them in order and with their meaning. Time is given: each piece of input
// comes at a stated millisecond, and the wait for more runs out as the console would let it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/key_decoder.hpp"
#include "console/input/reply_forms.hpp"
#include "decoder_steps.hpp"

namespace zsolve {
namespace {

using namespace std::string_literals;
using testing::RunOutWaitsUntil;

constexpr std::string_view WhiteReply = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view Attributes = "\x1b[?64;22c";
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};
constexpr KeyDecoderMode Terminal{true, false};

struct Arrival {
  std::int64_t at;  // milliseconds after the start-up queries
  std::string bytes;
};

void AppendNumber(std::string& shown, char open, int number, char close) {
  shown += open;
  shown += std::to_string(number);
  shown += close;
}

// The codes as text: a character as itself, ESC as "^[", any other code as <n>, and an
// extended key as {n}.
std::string Shown(const std::vector<std::uint8_t>& codes) {
  std::string shown;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint8_t code = codes[i];
    if (code == 0 && i + 1 < codes.size()) {
      AppendNumber(shown, '{', codes[++i], '}');
    } else if (code == 27) {
      shown += "^[";
    } else if (code >= 0x20 && code < 0x7F) {
      shown += static_cast<char>(code);
    } else {
      AppendNumber(shown, '<', code, '>');
    }
  }
  return shown;
}

struct Decoded {
  std::string keys;
  TerminalReplies replies;
  bool awaited = false;  // the last reply is still awaited after the last arrival
};

// The queries went out at 0 when `queried`; otherwise nothing is awaited, as long after start.
Decoded Decode(const std::vector<Arrival>& arrivals, bool queried = true,
               KeyDecoderMode mode = Terminal) {
  KeyDecoder decoder{mode};
  if (queried) AwaitReplies(decoder, 0);
  std::vector<std::uint8_t> codes;
  std::int64_t last = 0;
  for (const Arrival& arrival : arrivals) {
    RunOutWaitsUntil(decoder, arrival.at - 1, codes);
    const auto* bytes = reinterpret_cast<const unsigned char*>(arrival.bytes.data());
    DecodeBytes(decoder, bytes, arrival.bytes.size(), arrival.at, codes);
    last = arrival.at;
  }
  Decoded decoded;
  decoded.awaited = RepliesAwaited(decoder, last);
  RunOutWaitsUntil(decoder, last + 10 * ReplyWindowMs, codes);
  EXPECT_FALSE(DecodeDeadline(decoder)) << "nothing is held for ever";
  decoded.keys = Shown(codes);
  decoded.replies = decoder.replies;
  return decoded;
}

struct ReplyCase {
  const char* what;
  std::vector<Arrival> arrivals;
  std::string keys;
  std::optional<Rgb> background;
};

void ExpectDecoded(const std::vector<ReplyCase>& cases, bool queried) {
  for (const ReplyCase& c : cases) {
    const Decoded decoded = Decode(c.arrivals, queried);
    EXPECT_EQ(decoded.keys, c.keys) << c.what;
    EXPECT_EQ(decoded.replies.background, c.background) << c.what;
  }
}

TEST(Replies, AreNeverKeysInAnyForm) {
  const std::string reply(WhiteReply);
  const std::string da(Attributes);
  // clang-format off
  const std::vector<ReplyCase> cases = {
      {"whole, keys around", {{5, "ab" + reply + "c" + da}}, "abc", White},
      {"ended by BEL", {{5, "\x1b]11;rgb:ff/ff/ff\x07" + da}}, "", White},
      {"8-bit C1", {{5, "\x9d" "11;rgb:ffff/ffff/ffff\x9c\x9b?64c"}}, "", White},
      {"UTF-8 forms of C1", {{5, "\xc2\x9d" "11;rgb:ffff/ffff/ffff\xc2\x9c\xc2\x9b?64c"}}, "", White},
      {"NUL, DEL, CAN and SUB inside", {{5, "\x1b]11;rgb:ff\0ff/ff\x18" "ff/ff\x1a" "ff\x7f\x1b\\\x1b[?6\x18" "4c"s}}, "", White},
      {"Enter typed into a reply cut in two", {{5, "\x1b]11;rgb:ff"}, {60, "\r"}, {90, "ff/ffff/ffff\x1b\\" + da}}, "<13>", White},
      {"a cursor key typed into a cut reply", {{5, "1\x1b]11;rgb:ff"}, {60, "\x1b[D"}, {90, "ff/ffff/ffff\x1b\\2"}}, "1{75}2", White},
      {"a cursor key typed into a cut report", {{5, "1\x1b[?64;"}, {60, "\x1b[C"}, {90, "22c2"}}, "1{77}2", std::nullopt},
      {"only the device attributes", {{5, "7" + da + "1"}}, "71", std::nullopt},
      {"a report with long pauses", {{5, "9"}, {400, "\x1b[?6"}, {500, "4"}, {1400, "c"}}, "9", std::nullopt},
      {"xterm's device attributes", {{5, reply + "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}}, "", White},
      {"split at every few bytes", {{5, "\x1b]11;rgb:ff"}, {6, "ff/ffff/ff"}, {7, "ff\x1b"}, {8, "\\"}, {9, "\x1b["}, {10, "?6"}, {11, "c"}}, "", White},
      {"another colour's reply: no background", {{5, "\x1b]10;rgb:ffff/ffff/ffff\x1b\\" + da}}, "", std::nullopt},
      {"a string cut short by a reply", {{5, "\x1b]11;rgb:ff" + da + "x"}}, "x", std::nullopt},
      {"an echoed query", {{5, "\x1b]11;?\x1b\\" + da}}, "", std::nullopt},
      {"another report", {{5, "\x1b[?1;2$y" + da}}, "", std::nullopt},
      {"a secondary report", {{5, "\x1b[>0;95;0c"}}, "", std::nullopt},
      {"a device control string", {{5, "\x1bP1$r0m\x1b\\x\x90>|xterm(390)\x9cy"}}, "xy", std::nullopt},
      {"a string never ended drops what came in it", {{5, "\x1b]11;rgb:ff"}, {3000, "z"}}, "z", std::nullopt},
  };
  // clang-format on
  ExpectDecoded(cases, true);
  ExpectDecoded(cases, false);
}

// Long after the start-up wait, as a relay between terminal and program may deliver them:
// keys 1 and 2 before, 3 and 4 after. Only a cut right after ESC, ESC [ or ESC ], longer than
// the ESC wait, lets them go as the keys they are alone (ESC, Alt+[, Alt+]), which cannot be
// told from them; the rest is still dropped.
TEST(Replies, AreNeverKeysLongAfterTheQueries) {
  // clang-format off
  ExpectDecoded({
      {"whole at 12 s", {{100, "12"}, {12000, "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?1;2c"}, {12100, "34"}}, "1234", Black},
      {"8-bit at 6 s", {{100, "12"}, {6000, "\x9d" "11;rgb:0000/0000/0000\x9c\x9b?1;2c"}, {6100, "34"}}, "1234", Black},
      {"in two pieces 100 ms apart", {{100, "12"}, {6000, "\x1b]11;rgb:0000/"}, {6100, "0000/0000\x1b\\"}, {6200, "34"}}, "1234", Black},
      {"cut after ESC ]", {{100, "12"}, {6000, "\x1b]"}, {6100, "11;rgb:0000/0000/0000\x1b\\"}, {6200, "34"}}, "12{27}34", Black},
      {"cut before its final \\", {{100, "12"}, {6000, "\x1b]11;rgb:0000/0000/0000\x1b"}, {6100, "\\"}, {6200, "34"}}, "1234", Black},
      {"the device attributes cut after ESC [", {{100, "12"}, {6000, "\x1b["}, {6100, "?1;2c"}, {6200, "34"}}, "12{26}34", std::nullopt},
      {"cut after its ESC", {{100, "12"}, {6000, "\x1b"}, {6300, "]11;rgb:0000/0000/0000\x1b\\"}, {6400, "34"}}, "12^[34", Black},
      {"a device control string cut after ESC P", {{100, "12"}, {6000, "\x1bP"}, {6100, "1$r0m\x1b\\"}, {6200, "34"}}, "12{25}34", std::nullopt},
      {"a device control string cut after its ESC", {{100, "12"}, {6000, "\x1b"}, {6300, "P1$r0m\x1b\\"}, {6400, "34"}}, "12^[34", std::nullopt},
      {"Enter inside, as the decoder read it", {{100, "12"}, {6000, "\x1b]11;rgb:ff\rff/ffff/ffff\x1b\\"}, {6100, "34"}}, "12<13>34", White},
      {"CAN inside", {{100, "12"}, {6000, "\x1b]11;rgb:ff\x18" "ff/ffff/ffff\x1b\\"}, {6100, "34"}}, "1234", White},
  }, false);
  // clang-format on
}

// The reply cut in two at every byte, its rest after each pause, with a key typed before it,
// keys after it, and Enter typed into its middle once its bytes say it is a reply (before
// that, as after ESC or ESC [ alone, the key typed next tells what they were). In the start-up
// wait what begins a reply is held for its rest; long after it, a cut right after ESC or ESC [,
// for longer than the ESC wait, lets them go as the keys they are alone, and the rest is still
// known by its form.
TEST(Replies, CutAtEveryByteAfterAnyPauseAreNeverTyped) {
  for (const std::string_view reply : {WhiteReply, Attributes, std::string_view("\x9b?64c"),
                                       std::string_view("\x1b]11;rgb:ff/ff/ff\x07"),
                                       std::string_view("\x9d"
                                                        "11;rgb:ffff/ffff/ffff\x9c")}) {
    for (const bool queried : {true, false}) {
      for (const std::int64_t pause : {0, 60, 300, 1000}) {
        for (std::size_t cut = 1; cut < reply.size(); ++cut) {
          const std::int64_t at = queried ? 40 : 8000;
          const bool inside = cut >= (reply[0] == '\x1b' ? 3u : 2u);
          std::vector<Arrival> arrivals = {{at - 30, "7"}, {at, std::string(reply.substr(0, cut))}};
          if (inside && pause > 0) arrivals.push_back({at + pause / 2, "\r"});
          arrivals.push_back({at + pause, std::string(reply.substr(cut))});
          arrivals.push_back({at + pause + 100, "1\r"});
          const Decoded decoded = Decode(arrivals, queried);
          const bool escapeLetGo =
              reply[0] == '\x1b' && cut == 1 && pause > EscapeWaitMs && !queried;
          const bool bracketLetGo =
              reply[0] == '\x1b' && cut == 2 && pause > EscapeWaitMs && !queried;
          std::string keys = "7";
          if (escapeLetGo) keys += "^[";
          if (bracketLetGo) keys += reply[1] == '[' ? "{26}" : "{27}";
          if (inside && pause > 0) keys += "<13>";
          keys += "1<13>";
          EXPECT_EQ(decoded.keys, keys) << "reply " << reply.substr(1) << ", cut " << cut
                                        << ", pause " << pause << ", queried " << queried;
          if (reply.find("ffff") != std::string_view::npos) {
            EXPECT_EQ(decoded.replies.background, White) << "cut " << cut;
          }
        }
      }
    }
  }
}

// Keys whose bytes begin as a reply's do: ESC alone, Alt with a key, cursor keys, Alt+[ and
// Alt+], a Latin-1 letter whose byte leads the UTF-8 form of C1 controls.
TEST(Replies, KeysThatBeginAsRepliesDoAreKeys) {
  const std::string da(Attributes);
  // clang-format off
  const std::vector<ReplyCase> cases = {
      {"ESC typed alone", {{20, "7"}, {3000, "\x1b"}, {3120, "1"}, {3300, "\r"}}, "7^[1<13>", std::nullopt},
      {"ESC alone, nothing after it", {{3000, "\x1b"}}, "^[", std::nullopt},
      {"Alt with a key", {{3000, "\x1b" "1"}}, "{120}", std::nullopt},
      {"a cursor key", {{3000, "\x1b[D"}}, "{75}", std::nullopt},
      {"a cursor key cut after ESC [", {{3000, "\x1b["}, {3020, "D"}}, "{75}", std::nullopt},
      {"Alt+] and a key", {{3000, "\x1b]x"}}, "{27}x", std::nullopt},
      {"Alt+P and a key", {{3000, "\x1bPx"}}, "{25}x", std::nullopt},
      {"Latin-1 A with circumflex, then a", {{3000, "\xc2" "a"}}, "<128>a", std::nullopt},
      {"Alt+] twice and a cursor key", {{3000, "\x1b]a\x1b]\x1b[A"}}, "{27}a{27}{72}", std::nullopt},
      {"ESC, then a reply at once", {{3000, "\x1b\x1b[?6c"}}, "^[", std::nullopt},
      {"sequences that are keys, and an ESC at the end", {{3000, "\x1b[1;5D\x1bOP\x1b"}}, "{115}{59}^[", std::nullopt},
      {"[ and ] typed after ESC", {{3000, "\x1b"}, {3100, "["}, {3300, "]"}, {3500, "x"}}, "^[[]x", std::nullopt},
      {"P typed after ESC", {{3000, "\x1b"}, {3100, "P"}, {3300, "1"}}, "^[P1", std::nullopt},
  };
  // clang-format on
  ExpectDecoded(cases, false);
}

// Typed in the start-up wait, keys come out in order; a lone ESC is held there for a reply's
// rest, and is the ESC key once nothing that begins a reply follows, or the hold runs out.
TEST(Replies, KeysTypedInTheStartUpWaitKeepTheirOrderAndMeaning) {
  const std::string reply(WhiteReply);
  const std::string da(Attributes);
  // clang-format off
  ExpectDecoded({
      {"type-ahead around the replies", {{1, "ab"}, {2, reply + "c" + da}, {3, "d"}}, "abcd", White},
      {"ESC alone, then a key late", {{20, "7"}, {50, "\x1b"}, {120, "1"}, {300, "\r"}}, "7^[1<13>", std::nullopt},
      {"ESC alone, nothing after it", {{50, "\x1b"}}, "^[", std::nullopt},
      {"Alt with a key", {{50, "\x1b" "1"}}, "{120}", std::nullopt},
      {"a reply cut after its ESC for a second", {{30, "1"}, {40, "\x1b"}, {1040, reply.substr(1) + da}, {1100, "2"}}, "12", White},
      {"the ESC key, then the replies", {{30, "\x1b"}, {60, reply + da}, {70, "2"}}, "^[2", White},
  }, true);
  // clang-format on
}

TEST(Replies, TheWaitForThemEndsAtTheLastOrAfterTheWindow) {
  EXPECT_TRUE(Decode({{5, "x"}}).awaited);
  EXPECT_FALSE(Decode({{5, std::string(Attributes)}}).awaited);
  EXPECT_TRUE(Decode({{5, std::string(WhiteReply)}}).awaited) << "the device attributes come last";
  EXPECT_FALSE(Decode({{ReplyWindowMs, "x"}}).awaited) << "the window closed";
  EXPECT_FALSE(Decode({{5, std::string(Attributes)}}, true, KeyDecoderMode{true, true}).awaited)
      << "a pipe sends no replies";
}

// Only while a reply is awaited does telling an ESC from a reply's cost more than the ESC wait.
TEST(Replies, AnEscIsHeldLongerOnlyWhileARepliesAreAwaited) {
  std::vector<std::uint8_t> codes;
  const unsigned char esc = 0x1b;
  KeyDecoder awaiting{Terminal};
  AwaitReplies(awaiting, 0);
  DecodeBytes(awaiting, &esc, 1, 10, codes);
  EXPECT_EQ(DecodeDeadline(awaiting), 10 + ReplyHoldMs);
  KeyDecoder answered{Terminal};
  AwaitReplies(answered, 0);
  const std::string da(Attributes);
  DecodeBytes(answered, reinterpret_cast<const unsigned char*>(da.data()), da.size(), 5, codes);
  DecodeBytes(answered, &esc, 1, 10, codes);
  EXPECT_EQ(DecodeDeadline(answered), 10 + EscapeWaitMs);
  EXPECT_TRUE(codes.empty());
}

// One row of the reply forms for each reply the program reads, and what it settles.
TEST(ReplyForms, EachFormSettlesWhatItTells) {
  struct FormCase {
    std::string_view bytes;
    std::optional<Rgb> background;
    bool lastIn;
  };
  // clang-format off
  const FormCase cases[] = {
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", White, false},
      {"\x1b]11;#102030\x07", Rgb{0x10, 0x20, 0x30}, false},
      {"\x1b[?62;22c", std::nullopt, true},
      {"\x1b[>1;2c", std::nullopt, false},
      {"\x1b]12;rgb:ffff/ffff/ffff\x1b\\", std::nullopt, false},
  };
  // clang-format on
  for (const FormCase& c : cases) {
    const Decoded decoded = Decode({{5, std::string(c.bytes)}});
    EXPECT_EQ(decoded.replies.background, c.background) << c.bytes.substr(1);
    EXPECT_EQ(decoded.replies.lastIn, c.lastIn) << c.bytes.substr(1);
    EXPECT_EQ(decoded.keys, "") << c.bytes.substr(1);
  }
}

}  // namespace
}  // namespace zsolve
