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

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  if (argc > 2) return Refuse(first == "--help" || first == "--version" ? argv[2] : first);
  if (first == "--help") {
    return {false, 0, std::string(UsageText) + std::string(BugAddress) + "\n"};
  }
  if (first == "--version") {
    return {false, 0,
            "zsolve " + std::string(Version) + "\n" + std::string(Copyright) + "\n" +
                std::string(LicenceText)};
  }
  return Refuse(first);
}

}  // namespace zsolve
