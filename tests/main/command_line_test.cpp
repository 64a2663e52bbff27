// The command line: no arguments run the program, --help and --version print (in the GNU form),
// anything else is refused with status 2.
#include "main/command_line.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "main/version.hpp"

namespace zsolve {
namespace {

// Builds the argument array in the form main receives it: "zsolve" in front, a null pointer after
// the last argument, and a count that leaves the null out. Read({"--help"}) passes a count of 2
// with three pointers.
CommandLine Read(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"zsolve"};
  argv.insert(argv.end(), arguments);
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(CommandLine, NoArgumentsRunTheProgram) {
  const CommandLine command = Read({});
  EXPECT_TRUE(command.run);
  EXPECT_EQ(command.message, "");
}

// Splits at each line feed and drops it, so "a\n\nb\n" gives "a", "" and "b". After the loop,
// start is one past the last line feed; it equals the size only if no unfinished line follows, and
// such a tail is reported rather than returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line feed";
  return lines;
}

TEST(CommandLine, HelpPrintsUsageAndEndsWithWhereToReportBugs) {
  const CommandLine command = Read({"--help"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.status, 0);
  // With position 0, rfind can match only at the very start, so this checks a prefix.
  EXPECT_EQ(command.message.rfind("Usage: zsolve\n", 0), 0u);
  EXPECT_NE(command.message.find("--version"), std::string::npos);
  const std::vector<std::string> lines = Lines(command.message);
  // Stops the test here on a short text, as the index size() - 2 below would wrap round.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Report bugs to: " + std::string(BugAddress));
  EXPECT_NE(BugAddress.find('@'), std::string_view::npos) << BugAddress;
}

// The GNU form: the first line alone is what scripts read.
TEST(CommandLine, VersionPrintsVersionCopyrightLicenceAndNoWarranty) {
  const CommandLine command = Read({"--version"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.status, 0);
  const std::vector<std::string> lines = Lines(command.message);
  ASSERT_EQ(lines.size(), 5u) << command.message;
  EXPECT_EQ(lines[0], "zsolve " + std::string(Version));
  EXPECT_EQ(lines[1], Copyright);
  EXPECT_EQ(lines[1].rfind("Copyright (c) 2", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("License MIT: ", 0), 0u) << lines[2];
  EXPECT_NE(lines[4].find("NO WARRANTY"), std::string::npos) << lines[4];
}

struct RefusalCase {
  std::initializer_list<const char*> arguments;
  const char* named;  // the argument the message must quote
};

// As GNU's tools read their options (getopt_long): in order, wherever they stand, the first of
// --help and --version deciding, abbreviations taken, and nothing after "--" an option.
TEST(CommandLine, OptionsAreReadAsGnuToolsReadThem) {
  struct OptionCase {
    std::initializer_list<const char*> arguments;
    const char* firstLine;  // of the text printed; "" where the program runs
  };
  // The table keeps pointers from c_str(), so this string must outlive the loop and stay
  // unchanged.
  const std::string version = "zsolve " + std::string(Version);
  const OptionCase cases[] = {
      {{"--h"}, "Usage: zsolve"},
      {{"--hel"}, "Usage: zsolve"},
      {{"--v"}, version.c_str()},
      {{"--vers"}, version.c_str()},
      {{"--help", "--version"}, "Usage: zsolve"},
      {{"--version", "--help"}, version.c_str()},
      {{"--help", "extra"}, "Usage: zsolve"},
      {{"x", "--version"}, version.c_str()},
      {{"--version", "--bogus"}, version.c_str()},
      {{"--"}, ""},
  };
  for (const OptionCase& c : cases) {
    const CommandLine command = Read(c.arguments);
    // Reads the first argument to label failures, so each row needs at least one.
    const std::string shown = *c.arguments.begin();
    EXPECT_EQ(command.run, *c.firstLine == '\0') << shown;
    EXPECT_EQ(command.status, 0) << shown;
    // An empty message has no line feed: find gives npos, substr returns the whole empty text, and
    // that matches the "" of the "--" row.
    EXPECT_EQ(command.message.substr(0, command.message.find('\n')), c.firstLine) << shown;
  }
}

TEST(CommandLine, AnyOtherArgumentIsRefusedOnOneLineNamingHelp) {
  // An unknown option is refused where it stands, so "--bogus" wins over a later "--help". A plain
  // word is refused only if no deciding option follows: "x" before "--version" prints the version
  // in the test above, while "x" before "y" is refused here, naming the first.
  const RefusalCase cases[] = {
      {{"-h"}, "'-h'"},
      {{"--HELP"}, "'--HELP'"},
      {{"--help="}, "'--help='"},
      {{"--helpx"}, "'--helpx'"},
      {{"---help"}, "'---help'"},
      {{""}, "''"},
      {{"-"}, "'-'"},
      {{"2"}, "'2'"},
      {{"--bogus", "--help"}, "'--bogus'"},
      {{"x", "y"}, "'x'"},
      {{"--", "--version"}, "'--version'"},
  };
  for (const RefusalCase& c : cases) {
    const CommandLine command = Read(c.arguments);
    EXPECT_FALSE(command.run) << c.named;
    EXPECT_EQ(command.status, 2) << c.named;
    EXPECT_NE(command.message.find(c.named), std::string::npos) << command.message;
    EXPECT_NE(command.message.find("--help"), std::string::npos) << command.message;
    // The first line feed must also be the last byte, which keeps the message to a single,
    // finished line.
    EXPECT_EQ(command.message.find('\n'), command.message.size() - 1) << command.message;
  }
}

TEST(CommandLine, ControlBytesOfARefusedArgumentAreShownAsHex) {
  const CommandLine command = Read({"\x1b]0;owned\x07\n\xff"});
  EXPECT_EQ(command.status, 2);
  // The doubled backslashes stand for the literal text \x1b, four printable characters. The
  // argument's own line feed must come out as \x0a, or the message would break into two lines.
  EXPECT_NE(command.message.find("'\\x1b]0;owned\\x07\\x0a\\xff'"), std::string::npos)
      << command.message;
  // Leaves out the final byte, the line feed that ends the message and is itself below 32.
  for (const char c : command.message.substr(0, command.message.size() - 1)) {
    // Where plain char is signed, 0xff would be negative; the cast gives 255, so a failure prints
    // the byte's real value.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 32 && byte < 127) << int{byte};
  }
}

}  // namespace
}  // namespace zsolve
