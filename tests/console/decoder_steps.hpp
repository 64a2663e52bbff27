// The decoder driven as the console drives it, for tests that give no time: bytes one at a
// time, and the wait for more running out at the decoder's own deadline.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "console/input/key_decoder.hpp"

namespace zsolve::testing {

inline void FeedByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes) {
  DecodeBytes(decoder, &byte, 1, decoder.now, codes);
}

// What the console does until `until` while nothing comes: each wait runs out at its deadline.
inline void RunOutWaitsUntil(KeyDecoder& decoder, std::int64_t until,
                             std::vector<std::uint8_t>& codes) {
  for (auto deadline = DecodeDeadline(decoder); deadline && *deadline <= until;
       deadline = DecodeDeadline(decoder)) {
    DecodeTimeout(decoder, *deadline, codes);
  }
}

// Nothing more comes: on a terminal every wait runs out at its deadline; from a pipe the input
// ends.
inline void RunOutWait(KeyDecoder& decoder, std::vector<std::uint8_t>& codes) {
  if (decoder.mode.plain) {
    DecodeEnd(decoder, codes);
    return;
  }
  RunOutWaitsUntil(decoder, std::numeric_limits<std::int64_t>::max(), codes);
}

// Something is held that a later byte could complete.
inline bool IsHolding(const KeyDecoder& decoder) {
  return decoder.phase != KeyDecoderPhase::Ground || decoder.reply.phase != ReplyPhase::None;
}

}  // namespace zsolve::testing
