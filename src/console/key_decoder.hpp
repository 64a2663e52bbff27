// Turns the bytes a terminal sends into key codes: one code for a character, or 0 followed by
// the PC scan code for an extended key. Pure: it is fed bytes and told when time ran out.
#pragma once

#include <cstdint>
#include <vector>

namespace zsolve {

// How long a started escape sequence may wait for its next byte before what was held is taken
// as it stands (a lone ESC is the ESC key).
inline constexpr int EscapeWaitMs = 50;

struct KeyDecoderMode {
  bool utf8 = true;    // a multi-byte UTF-8 character is one key
  bool plain = false;  // input from a pipe or file: no timing; CR, LF and CR LF are one Enter
};

struct KeyDecoder {
  KeyDecoderMode mode;
  // (decoder state: held bytes of an unfinished sequence and the like)
};

// Feeds one byte; every key it completes is appended to codes (0 then the second code for an
// extended key).
void DecodeByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes);
// True while bytes are held that a following byte could still complete.
bool IsAwaitingMore(const KeyDecoder& decoder);
// The wait for more ran out, or the input ended: the held bytes are decoded as they stand.
void DecodeTimeout(KeyDecoder& decoder, std::vector<std::uint8_t>& codes);

}  // namespace zsolve
