// The colour of the background reply, read in each form terminals write it.
#include "console/keys/terminal_replies.hpp"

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

}  // namespace
}  // namespace zsolve
