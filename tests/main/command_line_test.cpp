// The command line: no arguments run the program, --help and --version print, anything else is
// refused with status 2.
#include "main/command_line.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "main/version.hpp"

namespace zsolve {
namespace {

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

TEST(CommandLine, HelpPrintsUsageWithStatusZero) {
  const CommandLine command = Read({"--help"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.status, 0);
  EXPECT_EQ(command.message.rfind("Usage: zsolve\n", 0), 0u);
  EXPECT_NE(command.message.find("--version"), std::string::npos);
  EXPECT_EQ(command.message.back(), '\n');
}

TEST(CommandLine, VersionPrintsTheBuildVersion) {
  const CommandLine command = Read({"--version"});
  EXPECT_FALSE(command.run);
  EXPECT_EQ(command.status, 0);
  EXPECT_EQ(command.message, "zsolve " + std::string(Version) + "\n");
}

struct RefusalCase {
  std::initializer_list<const char*> arguments;
  const char* named;  // the argument the message must quote
};

TEST(CommandLine, AnyOtherArgumentIsRefusedOnOneLineNamingHelp) {
  const RefusalCase cases[] = {
      {{"-h"}, "'-h'"},
      {{"--HELP"}, "'--HELP'"},
      {{"--help="}, "'--help='"},
      {{""}, "''"},
      {{"2"}, "'2'"},
      {{"--help", "extra"}, "'extra'"},
      {{"--version", "--help"}, "'--help'"},
      {{"x", "--help"}, "'x'"},
  };
  for (const RefusalCase& c : cases) {
    const CommandLine command = Read(c.arguments);
    EXPECT_FALSE(command.run) << c.named;
    EXPECT_EQ(command.status, 2) << c.named;
    EXPECT_NE(command.message.find(c.named), std::string::npos) << command.message;
    EXPECT_NE(command.message.find("--help"), std::string::npos) << command.message;
    EXPECT_EQ(command.message.find('\n'), command.message.size() - 1) << command.message;
  }
}

TEST(CommandLine, ControlBytesOfARefusedArgumentAreShownAsHex) {
  const CommandLine command = Read({"\x1b]0;owned\x07\n\xff"});
  EXPECT_EQ(command.status, 2);
  EXPECT_NE(command.message.find("'\\x1b]0;owned\\x07\\x0a\\xff'"), std::string::npos)
      << command.message;
  for (const char c : command.message.substr(0, command.message.size() - 1)) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 32 && byte < 127) << int{byte};
  }
}

}  // namespace
}  // namespace zsolve
