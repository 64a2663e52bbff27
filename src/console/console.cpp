// The console state and the four drawing operations.
#include "console/console.hpp"

#include "console/console_state.hpp"
#include "console/screen_writer.hpp"

namespace zsolve {

Console MakeConsole(const ConsoleSetup& setup, ConsoleIo io) {
  Console console;
  console.setup = setup;
  if (console.setup.width < 1) console.setup.width = 80;
  if (console.setup.height < 1) console.setup.height = 25;
  console.io = std::move(io);
  console.decoder.mode =
      KeyDecoderMode{setup.utf8Input, setup.plainInput, setup.keyCodeInput, setup.terminalFamily};
  console.attribute = setup.startAttribute ? KnownAttribute(*setup.startAttribute) : OwnColours;
  console.colours = setup.palette ? PaletteColourMap(*setup.palette, console.attribute.bits)
                                  : TerminalColourMap(setup.terminalColours);
  // The terminal shows its start-up colours already: nothing to send for them.
  console.sentAttribute = console.attribute;
  for (const char byte : setup.earlyInput) {
    DecodeByte(console.decoder, static_cast<unsigned char>(byte), console.codes);
  }
  console.setup.earlyInput.clear();
  return console;
}

void FlushOutput(Console& console) {
  if (console.output.empty()) return;
  console.io.write(console.output);
  console.output.clear();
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
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case 13:
        CarriageReturn(console);
        break;
      case 10:
        LineFeed(console);
        break;
      case 8:
        BackSpace(console);
        break;
      case 7:  // the bell: no sound, no cell
        break;
      default:
        DrawCell(console, byte);
    }
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the pieces are drawn in the order given
void WriteText(Console& console, std::string_view text, std::string_view more) {
  WriteText(console, text);
  WriteText(console, more);
}

void WriteLine(Console& console, std::string_view text) {
  WriteText(console, text);
  WriteLineEnd(console);
}

void WriteLine(Console& console, std::string_view text, std::string_view more) {
  WriteText(console, text, more);
  WriteLineEnd(console);
}

}  // namespace zsolve
