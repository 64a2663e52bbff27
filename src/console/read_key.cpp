// ReadKey: codes decoded from the input, one per call; everything drawn is flushed before the
// console waits for the user. The start-up replies are read through the same decoder.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "console/console.hpp"
#include "console/console_state.hpp"

namespace zsolve {

namespace {

// Enough for a burst of keys pasted or typed ahead; a key is never split by a full buffer,
// since the decoder holds a partial sequence until the next read. Piped input is read in
// pages: what one read brings is answered before the output is flushed, so the peak grows
// with the size. A million piped equations, waiting in the pipe (10 MB in, 423 MB out), by
// read size: 256 bytes 1,148 KiB peak (VmHWM), system time 0.052 s; 1 KiB 1,220 KiB; 4 KiB
// 1,452 KiB, 0.039 s, wall time 0.89 times that of 256 (median of 11 pairs); 16 KiB 2,056
// KiB, 64 KiB 4,452 KiB, over the budget of 1.5 MiB.
constexpr int ReadCapacity = 4096;

bool HasCode(const Console& console) {
  return console.nextCode < console.codes.size();
}

// Reads once and decodes what arrived, waiting at most until the decoder's deadline (when it
// holds what time could settle: a lone ESC is the ESC key) or until `until`. A read that says
// the time ran out is taken at its word. Pipes and files have no timing: they are never timed.
void FeedDecoder(Console& console, std::optional<std::int64_t> until) {
  KeyDecoder& decoder = console.decoder;
  std::optional<std::int64_t> wake = DecodeDeadline(decoder);
  if (until && (!wake || *until < *wake)) wake = until;
  int timeoutMs = -1;
  if (wake) {
    timeoutMs = static_cast<int>(std::clamp<std::int64_t>(*wake - console.io.clock(), 0, 60000));
  }
  unsigned char buffer[ReadCapacity];
  const int count = console.io.read(buffer, ReadCapacity, timeoutMs);
  if (console.io.coloursReset && console.io.coloursReset()) ForgetSentAttribute(console);
  if (count > 0) {
    const std::int64_t now = console.setup.plainInput ? 0 : console.io.clock();
    DecodeBytes(decoder, buffer, static_cast<std::size_t>(count), now, console.codes);
  } else if (count < 0) {
    DecodeEnd(decoder, console.codes);
    console.inputEnded = true;
  } else if (wake) {
    DecodeTimeout(decoder, *wake, console.codes);
  }
}

}  // namespace

void WaitForReplies(Console& console, std::int64_t withinMs) {
  const std::int64_t start = console.io.clock();
  AwaitReplies(console.decoder, start);
  const std::int64_t until = start + withinMs;
  for (std::int64_t now = start;
       !console.inputEnded && now < until && RepliesAwaited(console.decoder, now);
       now = console.io.clock()) {
    FeedDecoder(console, until);
  }
}

std::uint8_t ReadKey(Console& console) {
  while (!HasCode(console)) {
    console.codes.clear();
    console.nextCode = 0;
    FlushOutput(console);
    if (console.inputEnded) {
      console.io.endOfInput();
      // The edge ends the process. No code can be made up here: any key would have the
      // caller ask again, and the program would spin on an input that has ended.
      std::abort();
    }
    // A console of key events hands over codes made already; a terminal's bytes are decoded.
    if (console.io.readCodes) {
      console.io.readCodes(console.codes);
    } else {
      FeedDecoder(console, std::nullopt);
    }
  }
  return console.codes[console.nextCode++];
}

}  // namespace zsolve
