// Any byte stream typed into the line editor, at any screen width: the text never exceeds
// MaxEntryLength, the terminal receives nothing it would take for a control, and replaying the
// echo on a model terminal shows exactly the text (placeholders for codes it cannot draw).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/console/screen_model.hpp"
#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/screen_writer.hpp"

namespace {

using namespace zsolve;

void Check(bool condition) {
  if (!condition) std::abort();
}

char Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 32 && byte < 127 ? c : Placeholder;
}

// The reads come in chunks the input chooses; an empty chunk is a wait that runs out. When the
// input is used up, Enter ends the line, so the editor always returns.
ConsoleIo FuzzedIo(FuzzedDataProvider& input, testing::ScreenModel& screen) {
  ConsoleIo io;
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the parameters of ConsoleIo::read
  io.read = [&input](unsigned char* buffer, int capacity, int timeoutMs) {
    if (input.remaining_bytes() == 0) {
      buffer[0] = '\r';
      return 1;
    }
    const std::string chunk = input.ConsumeRandomLengthString(static_cast<std::size_t>(capacity));
    if (chunk.empty()) return timeoutMs >= 0 ? 0 : (buffer[0] = '\r', 1);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): key codes, not a string
    std::memcpy(buffer, chunk.data(), chunk.size());
    return static_cast<int>(chunk.size());
  };
  io.write = [&screen](std::string_view bytes) { testing::Feed(screen, bytes); };
  io.endOfInput = [] { std::abort(); };
  return io;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): line then column, as on every screen
void CheckScreenShows(const testing::ScreenModel& screen, int line, int column,
                      const std::string& text) {
  int row = line - 1;
  int col = column - 1;
  for (const char c : text) {
    Check(testing::CellAt(screen, row, col).character == Shown(c));
    if (++col == screen.width) col = 0, ++row;
  }
  for (; row < screen.height; ++row, col = 0) {
    for (; col < screen.width; ++col) Check(testing::CellAt(screen, row, col).character == ' ');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  ConsoleSetup setup;
  setup.width = input.ConsumeIntegralInRange(1, 100);
  setup.utf8Input = input.ConsumeBool();
  const int promptLength = input.ConsumeIntegralInRange(0, 2 * setup.width);
  // Tall enough that the prompt and an entry never scroll, so cells keep their place.
  setup.height = (promptLength + static_cast<int>(MaxEntryLength)) / setup.width + 3;
  testing::ScreenModel screen = testing::MakeScreen(setup.width, setup.height);
  Console console = MakeConsole(setup, FuzzedIo(input, screen));
  do {
    ClearScreen(console);
    WriteText(console, std::string(static_cast<std::size_t>(promptLength), '>'));
    FlushOutput(console);
    const int line = console.line;
    const int column = console.column;
    const std::string text = ReadLine(console);
    FlushOutput(console);
    Check(text.size() <= MaxEntryLength);
    Check(screen.faults.empty());
    CheckScreenShows(screen, line, column, text);
  } while (input.remaining_bytes() > 0);
  return 0;
}
