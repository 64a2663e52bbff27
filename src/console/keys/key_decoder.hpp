// Turns the bytes a terminal sends into key codes: one code for a character, or 0 followed by
// the PC scan code for an extended key. Pure: it is fed bytes and told when time ran out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/keys/terminal_sequences.hpp"

namespace zsolve {

// How long a started escape sequence may wait for its next byte before what was held is taken
// as it stands (a lone ESC is the ESC key). A terminal writes all bytes of one key at once, so
// they are split only when a scheduler tick, a serial line or a network hop gets between them:
// 50 ms covers several ticks and a 9600-baud line many times over, and is still well under the
// roughly 100 ms at which a delay after ESC starts to be noticed.
inline constexpr int EscapeWaitMs = 50;

struct KeyDecoderMode {
  bool utf8 = true;    // a multi-byte UTF-8 character is one key
  bool plain = false;  // input from a pipe or file: no timing; CR, LF and CR LF are one Enter
  TerminalFamily family = TerminalFamily::Emulator;  // whose meaning shared bytes have
};

// Where the decoder stands within the bytes of one key.
enum class KeyDecoderPhase : std::uint8_t {
  Ground,         // between keys
  Escape,         // ESC held
  EscapeEscape,   // ESC ESC held: rxvt sends Alt with a cursor key as ESC and its sequence
  Csi,            // within ESC [ ...
  Ss3,            // within ESC O ...
  LinuxFunction,  // ESC [ [ held: the Linux console's F1-F5
  OscStart,       // ESC ] held: Alt+] or the start of an operating system command
  Osc,            // within ESC ] digit ...: a reply, read to its BEL or ESC \ and dropped
  OscEscape,      // ESC within it: ESC \ ends it
  Mouse,          // the three raw bytes of an old-style mouse report
  Utf8,           // within a multi-byte character
};

struct KeyDecoder {
  KeyDecoderMode mode;
  KeyDecoderPhase phase = KeyDecoderPhase::Ground;
  bool afterCarriageReturn = false;  // plain mode: a line feed now ends the same Enter
  bool altPrefix = false;            // the sequence came after an extra ESC

  // The escape sequence being read; only what its meaning needs is kept, however long it is.
  KeySequence sequence{};
  bool inSubParameter = false;
  bool malformed = false;  // the bytes broke the sequence grammar somewhere
  int sequenceLength = 0;  // bytes after ESC [ or ESC O

  // The multi-byte character being read.
  std::uint32_t codePoint = 0;
  int continuationsLeft = 0;
  unsigned char lowestNext = 0x80;   // bounds of the next continuation byte, which rule out
  unsigned char highestNext = 0xBF;  // overlong forms, surrogates and values past U+10FFFF

  int mouseBytesLeft = 0;
};

// Feeds one byte; every key it completes is appended to codes (0 then the second code for an
// extended key).
void DecodeByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes);
// As DecodeByte for each of count bytes, in order.
void DecodeBytes(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count,
                 std::vector<std::uint8_t>& codes);
// True while bytes are held that a following byte could still complete.
bool IsAwaitingMore(const KeyDecoder& decoder);
// The wait for more ran out, or the input ended: the held bytes are decoded as they stand.
void DecodeTimeout(KeyDecoder& decoder, std::vector<std::uint8_t>& codes);

}  // namespace zsolve
