// The decoder driven as the console drives it, for tests that give no time: bytes one at a
// time, and the wait for more running out at the decoder's own deadline.
#pragma once

#include <cstdint>
#include <vector>

#include "console/keys/key_decoder.hpp"

namespace zsolve::testing {

inline void FeedByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes) {
  DecodeBytes(decoder, &byte, 1, decoder.now, codes);
}

// Nothing more comes: on a terminal every wait runs out at its deadline; from a pipe the input
// ends.
inline void RunOutWait(KeyDecoder& decoder, std::vector<std::uint8_t>& codes) {
  if (decoder.mode.plain) {
    DecodeEnd(decoder, codes);
    return;
  }
  for (auto deadline = DecodeDeadline(decoder); deadline; deadline = DecodeDeadline(decoder)) {
    DecodeTimeout(decoder, *deadline, codes);
  }
}

// Something is held that a later byte could complete.
inline bool IsHolding(const KeyDecoder& decoder) {
  return decoder.phase != KeyDecoderPhase::Ground || decoder.reply.phase != ReplyPhase::None;
}

}  // namespace zsolve::testing
