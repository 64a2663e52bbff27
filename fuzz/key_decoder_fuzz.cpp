// Arbitrary bytes at arbitrary times through the input decoder, with the start-up replies
// awaited or not: it never crashes, yields at most one key per byte, leaves no extended key
// half delivered, holds nothing once its deadlines have passed, and a well-formed reply fed
// between keys, whole or cut with pauses shorter than its hold, never gives a key (but the ESC
// or Alt+[ that a cut right after them, longer than the ESC wait, makes of its start).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/console/decoder_steps.hpp"
#include "console/input/key_codes.hpp"
#include "console/input/key_decoder.hpp"
#include "console/input/pc_keys.hpp"

namespace {

using Codes = std::vector<std::uint8_t>;

constexpr std::string_view Replies[] = {
    "\x1b]11;rgb:12/34/56\x1b\\",
    "\x1b]11;rgb:1212/3434/5656\x07",
    "\23511;rgb:ffff/ffff/ffff\234",  // octal: 0x9d, then "11;"
    "\302\23511;#123\302\234",
    "\x1b[?64;22c",
    "\x9b?1;2c",
    "\x1bP1$r0m\x1b\\",
};

void Feed(zsolve::KeyDecoder& decoder, std::string_view bytes, std::int64_t now, Codes& codes) {
  zsolve::DecodeBytes(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      now, codes);
}

bool IsIdle(const zsolve::KeyDecoder& decoder) {
  return decoder.phase == zsolve::KeyDecoderPhase::Ground &&
         decoder.reply.phase == zsolve::ReplyPhase::None;
}

// What a cut reply may give: nothing, or the key its start is alone (ESC, or Alt with the
// introducer after it).
bool AllowedForCutReply(const Codes& codes) {
  if (codes.empty() || codes == Codes{zsolve::EscapeCode}) return true;
  for (const char introducer : {'[', ']', 'P'}) {
    Codes alt;
    zsolve::AppendKeyCodes(zsolve::AltCharKey(static_cast<unsigned char>(introducer)), alt);
    if (codes == alt) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  zsolve::KeyDecoderMode mode{input.ConsumeBool(), input.ConsumeBool()};
  mode.family = static_cast<zsolve::TerminalFamily>(input.ConsumeIntegralInRange(0, 2));
  zsolve::KeyDecoder decoder{mode};
  if (input.ConsumeBool()) zsolve::AwaitReplies(decoder, 0);
  Codes codes;
  std::size_t bytes = 0;
  std::int64_t now = 0;
  while (input.remaining_bytes() > 0) {
    const std::int64_t pause = input.ConsumeIntegralInRange<std::int64_t>(0, 2500);
    zsolve::testing::RunOutWaitsUntil(decoder, now + pause, codes);
    now += pause;
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        const std::string piece = input.ConsumeRandomLengthString(16);
        Feed(decoder, piece, now, codes);
        bytes += piece.size();
        break;
      }
      case 1: {
        // A whole reply, or one cut in two with a pause inside, between keys.
        const std::string_view reply =
            Replies[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Replies) - 1)];
        if (mode.plain || !IsIdle(decoder) || decoder.letGo != 0) break;
        if (reply.starts_with("\302") && !mode.utf8) break;  // a UTF-8 form: Latin-1 letters here
        const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, reply.size());
        const std::int64_t gap = input.ConsumeIntegralInRange<std::int64_t>(0, 1000);
        Codes got;
        Feed(decoder, reply.substr(0, cut), now, got);
        zsolve::testing::RunOutWaitsUntil(decoder, now + gap, got);
        now += gap;
        Feed(decoder, reply.substr(cut), now, got);
        if (!IsIdle(decoder) || !AllowedForCutReply(got)) std::abort();
        codes.insert(codes.end(), got.begin(), got.end());
        bytes += reply.size();
        break;
      }
      case 2:
        if (decoder.mode.plain) zsolve::DecodeEnd(decoder, codes);
        break;
    }
  }
  zsolve::testing::RunOutWaitsUntil(decoder, now + 10 * zsolve::ReplyWindowMs, codes);
  if (!decoder.mode.plain && zsolve::DecodeDeadline(decoder)) std::abort();
  zsolve::DecodeEnd(decoder, codes);
  if (!IsIdle(decoder)) std::abort();
  std::size_t keys = 0;
  for (std::size_t i = 0; i < codes.size(); ++i, ++keys) {
    if (codes[i] == 0 && ++i == codes.size()) std::abort();  // a 0 without its second code
  }
  if (keys > bytes) std::abort();
  return 0;
}
