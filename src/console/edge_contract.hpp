// What a platform edge hands the core: what it found at start, and its input and output as
// plain callables, so that tests can script them in its place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys/terminal_sequences.hpp"
#include "console/palette.hpp"
#include "console/terminal_colours.hpp"

namespace zsolve {

struct ScreenOutput;  // what was drawn, as screen operations; see screen_output.hpp
struct ColourMap;     // how the colours are drawn on this console; see text_attribute.hpp

// What the platform edge found at start; measured once.
struct ConsoleSetup {
  int width = 80;
  int height = 25;
  bool plainOutput = false;  // output is not a terminal that takes escape sequences
  bool plainInput = false;   // input is not a terminal: bytes are keys, with no timing
  bool utf8Input = true;     // a non-ASCII key arrives as one UTF-8 sequence
  // Whose meaning the bytes have that terminals send differently (TERM tells).
  TerminalFamily terminalFamily = TerminalFamily::Emulator;
  // The colours at start as an attribute, for a console that can report them. A terminal
  // cannot: without it the terminal's own foreground and background are used.
  std::optional<std::uint8_t> startAttribute;
  // What the palette indices look like, for a console that can report them (Windows); with it
  // the colours drawn are chosen from it for contrast on the background of each cell.
  std::optional<std::array<Rgb, 16>> palette;
  // What a terminal told of its colours; without a palette the colours drawn follow it.
  TerminalColours terminalColours;
};

// Milliseconds of the steady clock: when each read's bytes came, for the decoder.
std::int64_t SteadyClockMs();

// The platform edge's input and output.
struct ConsoleIo {
  // Waits at most timeoutMs (negative: without limit) and reads up to capacity bytes.
  // Returns the number read, 0 when the time ran out, -1 when the input has ended. An input
  // that fails for good does not return: the edge gives the console back and ends the process.
  std::function<int(unsigned char* buffer, int capacity, int timeoutMs)> read;
  // Writes all the bytes; called once per flush of the output buffer. An output that fails for
  // good does not return: the edge gives the console back and ends the process.
  std::function<void(std::string_view bytes)> write;
  // Called, after everything written has been flushed, when the input has ended.
  // It must not return: the edge ends the process.
  std::function<void()> endOfInput;
  // Asked after each read, when set: true once after the terminal's colours were reset from
  // outside (a stop and continue), so that they are sent again before anything more is drawn.
  std::function<bool()> coloursReset;
  // For a console of cells: when set, each flush hands over the screen operations here instead
  // of their bytes to write. (Plain output, a stream of lines, has its text and no operations.)
  std::function<void(const ScreenOutput& output, const ColourMap& colours)> paint;
  // For a console of key events (as on Windows): when set, the input is read here instead of
  // through read. It waits without limit and appends the codes of at least one key to codes,
  // made already: no terminal bytes are decoded. An input that fails for good does not return.
  // (Defaulted, so that the edges that read bytes can leave it out.)
  std::function<void(std::vector<std::uint8_t>& codes)> readCodes = {};
  // Milliseconds of a monotonic clock; a test gives its own.
  std::function<std::int64_t()> clock = SteadyClockMs;
};

}  // namespace zsolve
