// keyview: shows, for each key pressed, the bytes the terminal sent and the codes the console
// delivers for them, as zsolve would read them. For key reports: run it in the terminal in
// question, press the key, copy the line. ESC twice in a row ends it.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/edge.hpp"

namespace {

using namespace zsolve;

std::string Hex(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    char digits[4];  // two digits, a blank and the NUL: never cut
    (void)std::snprintf(digits, sizeof digits, "%02x ", static_cast<unsigned char>(c));
    text += digits;
  }
  return text.empty() ? "(from the same read) " : text;
}

}  // namespace

int main() {
  Console& console = OpenConsole();
  // Every byte read is kept until the key it made is shown.
  std::string bytes;
  const auto read = console.io.read;
  console.io.read = [&bytes, read](unsigned char* buffer, int capacity, int timeoutMs) {
    const int count = read(buffer, capacity, timeoutMs);
    if (count > 0)
      bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
    return count;
  };
  // A console of key events (Windows) sends no bytes: its events' codes are shown in their place.
  if (const auto readCodes = console.io.readCodes) {
    console.io.readCodes = [&bytes, readCodes](std::vector<std::uint8_t>& codes) {
      const std::size_t before = codes.size();
      readCodes(codes);
      for (std::size_t i = before; i < codes.size(); ++i) bytes += static_cast<char>(codes[i]);
    };
  }
  WriteLine(console, "Press keys to see their bytes and codes; ESC twice in a row ends.");
  bool escapeBefore = false;
  for (;;) {
    const std::uint8_t code = ReadKey(console);
    WriteText(console, Hex(bytes), "->  ");
    WriteText(console, std::to_string(code));
    if (code == 0) WriteText(console, " ", std::to_string(ReadKey(console)));
    WriteLine(console, "");
    bytes.clear();
    if (code == 27 && escapeBefore) break;
    escapeBefore = code == 27;
  }
  CloseConsole();
  return 0;
}
