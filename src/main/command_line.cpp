// The command line: zsolve takes no arguments for its work, only --help and --version.
#include "main/command_line.hpp"

#include <string_view>

#include "main/version.hpp"

namespace zsolve {

namespace {

constexpr std::string_view UsageText =
    "Usage: zsolve\n"
    "       zsolve --help | --version\n"
    "\n"
    "Solves m1(a1z + b1) = m2(a2z + b2) for the complex variable z. Type each of the\n"
    "six coefficients when asked for it (3, -2.5i, 1+2i, i, 1,5) and press Enter.\n"
    "After the result, ESC ends the program and any other key starts a new equation.\n"
    "\n"
    "When standard input is not a terminal, each line of it is one entry and the\n"
    "program ends at the end of its input, e.g.  printf '2\\n1\\n3\\n1\\n2\\n5\\n' | zsolve\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Report bugs to: ";

// The GNU form: the name and version first (scripts read that line), then the copyright, the
// licence and the warranty.
constexpr std::string_view LicenceText =
    "License MIT: <https://spdx.org/licenses/MIT.html>, the file LICENSE.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// An argument is echoed on the terminal: control bytes and bytes above 126 are shown as \xHH,
// so that no escape sequence typed into an argument reaches the terminal.
std::string Printable(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      shown += "\\x";
      shown += Hex[byte >> 4];
      shown += Hex[byte & 15];
    }
  }
  return shown;
}

CommandLine Refuse(std::string_view argument) {
  return {false, 2,
          "zsolve: unexpected argument '" + Printable(argument) +
              "'; zsolve takes none (see zsolve --help)\n"};
}

// The long option that an argument names: "--help" or any prefix of it ("--h", "--he", ...),
// likewise for "--version". Empty when it names neither, or takes a value ("--help=x").
std::string_view LongOption(std::string_view argument) {
  if (argument.size() <= 2 || !argument.starts_with("--")) return {};
  const std::string_view name = argument.substr(2);
  for (const std::string_view option : {std::string_view("help"), std::string_view("version")}) {
    if (option.starts_with(name)) return option;
  }
  return {};
}

}  // namespace

// As GNU's getopt_long reads a command line: the options in order, wherever they stand among the
// other arguments, and the first of --help and --version decides. An unknown option refuses the
// line where it stands, any other argument only when no option decides; "--" ends the options,
// and what follows it is such an argument.
CommandLine ReadCommandLine(int argc, const char* const* argv) {
  std::string_view operand;
  bool hasOperand = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (!isOption) {
      if (!hasOperand) operand = argument;
      hasOperand = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::string_view option = LongOption(argument);
    if (option == "help") {
      return {false, 0, std::string(UsageText) + std::string(BugAddress) + "\n"};
    }
    if (option == "version") {
      return {false, 0,
              "zsolve " + std::string(Version) + "\n" + std::string(Copyright) + "\n" +
                  std::string(LicenceText)};
    }
    return Refuse(argument);
  }
  if (hasOperand) return Refuse(operand);
  return {};
}

}  // namespace zsolve
