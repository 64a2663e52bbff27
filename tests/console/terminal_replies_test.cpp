// The replies to the start-up queries picked out of the input, the keys typed meanwhile kept in
// order, and the colour of the background reply read in each form terminals write it.
#include "console/terminal_replies.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys/key_decoder.hpp"

namespace zsolve {

void PrintTo(const Rgb& colour, std::ostream* out) {
  *out << "rgb(" << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue) << ")";
}

namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

struct SpecificationCase {
  std::string_view text;
  std::optional<Rgb> colour;
};

TEST(ParseColourSpecification, ReadsEachFormTerminalsReplyWith) {
  const SpecificationCase cases[] = {
      {"rgb:ffff/ffff/ffff", White},  // xterm, mlterm, VTE: four digits
      {"rgb:0000/0000/0000", Black},
      {"rgb:1d1d/1f1f/2121", Rgb{29, 31, 33}},  // alacritty's own background
      {"rgb:ff/80/00", Rgb{255, 128, 0}},
      {"rgb:f/8/0", Rgb{255, 136, 0}},  // one digit: 8 of 15
      {"rgb:fff/800/000", Rgb{255, 128, 0}},
      {"rgb:FFFF/8000/0000", Rgb{255, 128, 0}},
      {"rgba:ffff/0000/0000/ffff", Rgb{255, 0, 0}},  // with an opacity, as rxvt writes it
      {"#fff", Rgb{240, 240, 240}},                  // # forms give the high bits
      {"#ffffff", White},
      {"#123456", Rgb{0x12, 0x34, 0x56}},
      {"#123456789abc", Rgb{0x12, 0x56, 0x9a}},
      {"", std::nullopt},
      {"?", std::nullopt},
      {"rgb:ff/ff", std::nullopt},
      {"rgb:ff/ff/ff/ff", std::nullopt},
      {"rgb:gg/00/00", std::nullopt},
      {"rgb:12345/0/0", std::nullopt},
      {"rgb:/0/0", std::nullopt},
      {"rgba:ff/00/00", std::nullopt},
      {"#ffff", std::nullopt},
      {"white", std::nullopt},
  };
  for (const SpecificationCase& c : cases) {
    EXPECT_EQ(ParseColourSpecification(c.text), c.colour) << c.text;
  }
}

struct ScanCase {
  std::vector<std::string_view> reads;  // as the reads of the wait brought them
  std::string keys;
  std::optional<Rgb> background;
  bool attributesCame;
  const char* what;
};

struct Scanned {
  std::string keys;
  std::optional<Rgb> background;
  bool attributesCame = false;
};

Scanned Scan(const std::vector<std::string_view>& reads) {
  ReplyScanner scanner;
  Scanned scanned;
  for (const std::string_view read : reads) ScanReplies(scanner, read, scanned.keys);
  EndReplies(scanner, scanned.keys);
  scanned.background = scanner.background;
  scanned.attributesCame = scanner.attributesCame;
  return scanned;
}

TEST(ScanReplies, TakesTheRepliesOutAndKeepsTheKeysInOrder) {
  const ScanCase cases[] = {
      {{"\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
       "",
       White,
       true,
       "xterm: both replies, ended by ESC \\"},
      {{"\x1b]11;rgb:0000/0000/0000\x07\x1b[?6c"}, "", Black, true, "st: ended by BEL"},
      {{"\x1b[?1;2c"}, "", std::nullopt, true, "rxvt-unicode and tmux: no colour"},
      {{"12\x1b[D\x1b]11;rgb:ffff/ffff/ffff\x1b\\a\x1b[?6cb"},
       "12\x1b[Dab",
       White,
       true,
       "keys before, between and after the replies"},
      {{"\x1b]11;rgb:ff", "ff/ffff/ff", "ff\x1b", "\\", "\x1b[", "?6", "c"},
       "",
       White,
       true,
       "replies split across reads"},
      {{"\x1b]10;rgb:ffff/ffff/ffff\x1b\\\x1b[?6c"},
       "",
       std::nullopt,
       true,
       "another colour's reply is dropped, and is no background"},
      {{"\x1b]11;rgb:ff\x1b[?6c"}, "", std::nullopt, true, "a string cut short by a reply"},
      {{"\x1b]11;?\x1b\\\x1b[?6c"}, "", std::nullopt, true, "an echoed query says no colour"},
      {{"\x1b[?1;2$y"}, "", std::nullopt, false, "another report: dropped, the wait goes on"},
      {{"\x1b]a\x1b]\x1b[A"}, "\x1b]a\x1b]\x1b[A", std::nullopt, false, "Alt+] is a key"},
      {{"\x1b\x1b[?6c"}, "\x1b", std::nullopt, true, "ESC, then the reply"},
      {{"\x1b[1;5D\x1bOP\x1b"},
       "\x1b[1;5D\x1bOP\x1b",
       std::nullopt,
       false,
       "sequences that are keys, and an ESC held to the end"},
      {{"\x1b]11;rgb:ff\r"},
       "\x1b]11;rgb:ff\r",
       std::nullopt,
       false,
       "a control byte: no reply, the bytes are for the decoder"},
  };
  for (const ScanCase& c : cases) {
    const Scanned scanned = Scan(c.reads);
    EXPECT_EQ(scanned.keys, c.keys) << c.what;
    EXPECT_EQ(scanned.background, c.background) << c.what;
    EXPECT_EQ(scanned.attributesCame, c.attributesCame) << c.what;
  }
}

// The wait may end in the middle of a reply: what was held goes to the decoder, which drops
// the reply as it completes, and the key after it is a key.
TEST(ScanReplies, AReplyCutByTheEndOfTheWaitNeverBecomesAKey) {
  const std::string_view replies = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?62;22c";
  for (std::size_t cut = 1; cut < replies.size(); ++cut) {
    ReplyScanner scanner;
    std::string keys;
    ScanReplies(scanner, replies.substr(0, cut), keys);
    EndReplies(scanner, keys);
    KeyDecoder decoder{KeyDecoderMode{}};
    std::vector<std::uint8_t> codes;
    for (const char byte : keys) DecodeByte(decoder, static_cast<unsigned char>(byte), codes);
    for (const char byte : std::string(replies.substr(cut)) + "a") {
      DecodeByte(decoder, static_cast<unsigned char>(byte), codes);
    }
    EXPECT_EQ(codes, std::vector<std::uint8_t>{'a'}) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace zsolve
