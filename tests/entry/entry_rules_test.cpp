// The rewrite and the check that every typed entry goes through, as tables of entries.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "entry/entry.hpp"

namespace zsolve {
namespace {

struct RewriteCase {
  std::string_view typed;
  std::string_view normalised;
};

TEST(NormaliseEntry, RewritesCommasAndTheFirstBareUnitAfterEachSign) {
  // clang-format off
  const RewriteCase cases[] = {
      {"1,5", "1.5"},
      {"2+i", "2+1i"},
      {"2-i", "2-1i"},
      {"-i", "-1i"},
      {"+i", "+1i"},
      {"3,5-i", "3.5-1i"},
      {"1,5+2,5i", "1.5+2.5i"},  // every comma, not only the first
      {",,,", "..."},
      {"1+i+i", "1+1i+i"},       // only the leftmost "+i"
      {"-i-i", "-1i-i"},         // only the leftmost "-i"
      {"-i+i", "-1i+1i"},        // one of each kind
      {"+i-i", "+1i-1i"},
      {"2+I", "2+I"},            // matching is case-sensitive
      {"i", "i"},                // a lone "i" is left to the parser
      {"", ""},
      {" 2 ", " 2 "},            // never trimmed
      {"+ i", "+ i"},
      {"1+,i", "1+.i"},          // the comma goes first, so no "+i" is formed here
  };
  // clang-format on
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(NormaliseEntry(c.typed), c.normalised) << "typed: \"" << c.typed << '"';
  }
}

TEST(NormaliseEntry, RewritesInOrderCommaThenPlusThenMinus) {
  // "+i" is rewritten before "-i" is looked for, so "+-i" gains its 1 from the minus rule only.
  EXPECT_EQ(NormaliseEntry("+-i"), "+-1i");
  EXPECT_EQ(NormaliseEntry("-+i"), "-+1i");
}

TEST(NormaliseEntry, KeepsEveryByteOtherThanTheRewrittenOnes) {
  const std::string raw("2\0\x1b[31m\xff", 8);
  EXPECT_EQ(NormaliseEntry(raw), raw);
}

struct CheckCase {
  std::string_view entry;
  bool accepted;
};

TEST(ValidateEntry, AcceptsOnlyTheAllowedCharactersAndCounts) {
  // clang-format off
  const CheckCase cases[] = {
      {"2", true},
      {"-1.5", true},
      {"3+1i", true},
      {"i", true},
      {"-1-2i", true},      // two minus signs, the first character is "-"
      {"+1+2i", true},      // two plus signs, the first character is "+"
      {"", true},
      {"1-2-3", false},     // two minus signs, not first
      {"1+2+3i", false},    // two plus signs, not first
      {"+1+2+3i", false},   // three plus signs
      {"--1-2i", false},    // three minus signs
      {"1.5+2.5i", false},  // two points in all
      {"2 + 3i", false},    // blanks
      {"2i+3", false},      // "i" not last
      {"x2i", false},
      {"1e5", false},
      {"3I", false},
      {"ii", false},        // only the last "i" is allowed
      {"+-3i", true},       // one of each sign: the order is the parser's affair
      {"-+-3i", true},
      {"+-+3i", true},
      {"5+", true},
      {".", true},
      {"+", true},
      {"-", true},
      {"..", false},
      {"1..", false},
      {" 2", false},        // a leading blank counts
      {"2 ", false},        // so does a trailing one
      {"1,5", false},       // commas are rewritten before the check, never accepted by it
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    EXPECT_EQ(ValidateEntry(c.entry), c.accepted) << "entry: \"" << c.entry << '"';
  }
}

TEST(ValidateEntry, RefusesControlAndHighBytes) {
  for (const std::string_view entry :
       {std::string_view("2\0", 2), std::string_view("\x03"), std::string_view("\x1b[A"),
        std::string_view("2\t"), std::string_view("\xc3\xa9"), std::string_view("1\xff")}) {
    EXPECT_FALSE(ValidateEntry(entry));
  }
}

TEST(ValidateEntry, CountsSignsInTheWholeEntry) {
  // The allowance of a second sign holds only when that sign opens the entry.
  EXPECT_TRUE(ValidateEntry("-5-"));
  EXPECT_FALSE(ValidateEntry("5--"));
  EXPECT_TRUE(ValidateEntry("++"));
  EXPECT_FALSE(ValidateEntry("+++"));
}

TEST(EntryRules, TypedFormsThroughRewriteAndCheck) {
  // clang-format off
  const CheckCase cases[] = {
      {"1,5", true},        // read as 1.5
      {"1,5+2,5i", false},  // two points after the rewrite
      {"2+i", true},
      {"3,5-i", true},
      {"1+i+i", false},     // "1+1i+i": two plus signs, and an "i" before the end
      {"2+I", false},
      {"-i-i", false},
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    EXPECT_EQ(ValidateEntry(NormaliseEntry(c.entry)), c.accepted) << "typed: \"" << c.entry << '"';
  }
}

}  // namespace
}  // namespace zsolve
