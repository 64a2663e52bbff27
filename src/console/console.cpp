// The console state, the four drawing operations, and the hand-over of what they drew.
#include "console/console.hpp"

#include <chrono>

#include "console/console_state.hpp"
#include "console/screen_writer.hpp"

namespace zsolve {

Console MakeConsole(const ConsoleSetup& setup, ConsoleIo io) {
  Console console;
  console.setup = setup;
  if (console.setup.width < 1) console.setup.width = 80;
  if (console.setup.height < 1) console.setup.height = 25;
  console.io = std::move(io);
  console.output.cells = console.io.paint && !setup.plainOutput;
  console.decoder.mode = KeyDecoderMode{setup.utf8Input, setup.plainInput, setup.terminalFamily};
  console.attribute = setup.startAttribute ? KnownAttribute(*setup.startAttribute) : OwnColours;
  console.colours = setup.palette ? PaletteColourMap(*setup.palette, console.attribute.bits)
                                  : TerminalColourMap(setup.terminalColours);
  // The terminal shows its start-up colours already: nothing to send for them.
  console.sentAttribute = console.attribute;
  return console;
}

void UseTerminalColours(Console& console, const TerminalColours& colours) {
  console.setup.terminalColours = colours;
  if (!console.setup.palette) console.colours = TerminalColourMap(colours);
}

std::int64_t SteadyClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void FlushOutput(Console& console) {
  ScreenOutput& output = console.output;
  if (output.opCount == 0 && output.textLength == 0) return;
  output.column = console.column;
  output.line = console.line;
  if (console.io.paint) {
    console.io.paint(output, console.colours);
  } else if (output.escapes == 0) {
    console.io.write(std::string_view(output.text.data(), output.textLength));
  } else {
    // The buffer keeps its size from flush to flush: it grows rarely, and is never cleared.
    const std::size_t room = MaxTerminalBytes(output);
    if (console.bytes.size() < room) console.bytes.resize(room);
    const char* end = PutTerminalBytes(console.bytes.data(), output, console.colours);
    console.io.write(std::string_view(console.bytes.data(),
                                      static_cast<std::size_t>(end - console.bytes.data())));
  }
  output.opCount = 0;
  output.textLength = 0;
  output.escapes = 0;
}

void ForgetSentAttribute(Console& console) {
  console.sentAttribute.reset();
}

void ClearScreen(Console& console) {
  ClearArea(console);
}

void SetTextColor(Console& console, std::uint8_t colour) {
  console.attribute = ApplyTextColor(console.attribute, colour);
}

void WriteText(Console& console, std::string_view text) {
  DrawText(console, text);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the pieces are drawn in the order given
void WriteText(Console& console, std::string_view text, std::string_view more) {
  WriteText(console, text);
  WriteText(console, more);
}

void WriteLine(Console& console, std::string_view text) {
  DrawLine(console, text);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the pieces are drawn in the order given
void WriteLine(Console& console, std::string_view text, std::string_view more) {
  WriteText(console, text);
  DrawLine(console, more);
}

}  // namespace zsolve
