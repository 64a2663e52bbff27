// The state the console operations share for the whole run, and the few routines the platform
// edge needs besides the six operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/edge_contract.hpp"
#include "console/keys/key_decoder.hpp"
#include "console/screen_output.hpp"
#include "console/text_attribute.hpp"

namespace zsolve {

struct Console {
  ConsoleSetup setup;
  ConsoleIo io;
  KeyDecoder decoder;
  TextAttribute attribute;  // applies to what is drawn next
  ColourMap colours;        // how the attribute's colours are drawn here
  // What the terminal has in force; empty when unknown (after it was reset from outside).
  std::optional<TextAttribute> sentAttribute;
  int column = 1;  // of the next character, counting from 1
  int line = 1;
  ScreenOutput output;              // handed to the edge at the next flush
  std::string bytes;                // room for the output as a terminal's bytes
  std::vector<std::uint8_t> codes;  // decoded from the input and not yet returned
  std::size_t nextCode = 0;         // index in codes of the next one to return
  bool inputEnded = false;
};

Console MakeConsole(const ConsoleSetup& setup, ConsoleIo io);

// Hands over whatever is buffered, in one call of io.paint or, without it, of io.write.
void FlushOutput(Console& console);
// The terminal's colours were reset from outside (a stop and continue): they are sent again
// before anything more is drawn.
void ForgetSentAttribute(Console& console);
// What the terminal told of its colours, found after the console was made: what is drawn next
// follows it.
void UseTerminalColours(Console& console, const TerminalColours& colours);
// The start-up queries went out just now: reads until their last reply is in, or for withinMs
// at most. Keys typed meanwhile are kept, in order, for ReadKey; what the replies told is in
// console.decoder.replies.
void WaitForReplies(Console& console, std::int64_t withinMs);

}  // namespace zsolve
