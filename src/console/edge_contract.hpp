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

#include "console/colours/palette.hpp"
#include "console/colours/terminal_colours.hpp"
#include "console/input/terminal_sequences.hpp"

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

// The platform edge's input and output. Every edge writes bytes and says when the input ended;
// the rest is for one of two kinds of edge:
// - a console of bytes (a terminal, pipes and files, a web page's terminal) reads bytes, which
//   the core decodes with the time they came; where others may draw over its screen while
//   zsolve is stopped, it also says when to draw the screen again;
// - a console of key events and cells (the Windows console) hands over key codes made already,
//   and paints the screen operations itself; with a handle redirected it is a console of bytes
//   on that side.
struct ConsoleIo {
  // Every edge. write: all the bytes, once per flush of the output buffer. endOfInput: called,
  // after everything written has been flushed, when the input has ended; it must not return.
  // An output that fails for good does not return: the edge gives the console back and ends
  // the process.
  std::function<void(std::string_view bytes)> write = {};
  std::function<void()> endOfInput = {};

  // A console of bytes. read waits at most timeoutMs (negative: without limit) and reads up to
  // capacity bytes; it returns the number read, 0 when the time ran out, -1 when the input has
  // ended. Without a limit it may return 0 as well, when the screen is to be drawn again
  // (screenTakenAgain) before the next key. An input that fails for good does not return.
  std::function<int(unsigned char* buffer, int capacity, int timeoutMs)> read = {};
  // Milliseconds of a monotonic clock; a test gives its own.
  std::function<std::int64_t()> clock = SteadyClockMs;
  // For a screen that others can draw over while zsolve is stopped (a terminal under a shell):
  // when set, the core keeps the screen's cells, and asks at each flush; true once after the
  // terminal was given back and taken again (a stop and continue), and the whole screen is
  // then drawn again as it was, colours and cursor too. Never set for plain output.
  std::function<bool()> screenTakenAgain = {};

  // A console of key events and cells. readCodes, when set, is read instead of read: it waits
  // without limit and appends the codes of at least one key, made already (no terminal bytes
  // are decoded); an input that fails for good does not return. paint, when set, is handed
  // each flush's screen operations instead of their bytes to write. (Plain output, a stream of
  // lines, has its text and no operations.)
  std::function<void(std::vector<std::uint8_t>& codes)> readCodes = {};
  std::function<void(const ScreenOutput& output, const ColourMap& colours)> paint = {};
};

}  // namespace zsolve
