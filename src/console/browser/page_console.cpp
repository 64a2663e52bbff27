// The browser edge: the terminal of the page (xterm.js) as the console. Keys arrive as the bytes
// that terminal sends, so they go through the decoder as on a POSIX terminal; while the program
// waits for them it is unwound by Asyncify and the page goes on, with nothing spinning. Output
// goes to the terminal in one write per flush. The page's side is Module.zsolvePage (web/page.js).
#include <emscripten.h>

#include <cstdlib>
#include <string_view>

#include "console/browser/page.hpp"
#include "console/console_state.hpp"
#include "console/edge.hpp"
#include "console/output/terminal_escapes.hpp"

// Resolves with the key bytes that have arrived, at most capacity of them, as soon as there is
// one. A timed read (timeoutMs not negative: the decoder holds the start of a key) resolves at
// once, with none when the bytes read so far end a key: the page is handed each key's bytes
// whole, so ESC is told from a longer key without waiting.
EM_ASYNC_JS(int, ReadPageKeys, (unsigned char* buffer, int capacity, int timeoutMs), {
  const bytes = await Module.zsolvePage.read(capacity, timeoutMs);
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

// The terminal parses later: it is given a copy, as the buffer is written again meanwhile.
EM_JS(void, WritePageBytes, (const char* bytes, int size),
      { Module.zsolvePage.write(HEAPU8.slice(bytes, bytes + size)); });

EM_ASYNC_JS(void, AwaitPageKey, (), { await Module.zsolvePage.ended(); });

namespace zsolve {

namespace {

// The screen of the page is fixed; the terminal's own colours are the PC's light grey on black,
// and its palette is the PC's.
ConsoleSetup PageSetup() {
  ConsoleSetup setup;
  setup.width = 80;
  setup.height = 25;
  setup.terminalColours.standardPalette = true;
  return setup;
}

Console& TheConsole() {
  static Console console;
  return console;
}

int ReadBytesWithin(unsigned char* buffer, int capacity, int timeoutMs) {
  return ReadPageKeys(buffer, capacity, timeoutMs);
}

void WriteOutput(std::string_view bytes) {
  WritePageBytes(bytes.data(), static_cast<int>(bytes.size()));
}

// The keys of a page never end: read never reports an end, so this is never called.
[[noreturn]] void EndOfInput() {
  std::abort();
}

}  // namespace

Console& OpenConsole() {
  Console& console = TheConsole();
  console = MakeConsole(
      PageSetup(),
      ConsoleIo{.write = WriteOutput, .endOfInput = EndOfInput, .read = ReadBytesWithin});
  return console;
}

void CloseConsole() {
  Console& console = TheConsole();
  if (console.io.write) {
    FlushOutput(console);
    // As a terminal is given back: the first clear of the next run takes the terminal's own
    // colours as the colours found at start.
    console.io.write(ResetColoursEscape);
    ForgetSentAttribute(console);
  }
}

void AwaitNextRun() {
  AwaitPageKey();
}

}  // namespace zsolve
