// ReadKey: codes decoded from the input, one per call; everything drawn is flushed before the
// console waits for the user.
#include <cstdlib>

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

// Reads once and decodes what arrived; a wait that runs out completes a held sequence as it
// stands (a lone ESC is the ESC key). Pipes and files have no timing: they are never timed.
void FeedDecoder(Console& console) {
  const bool timed = IsAwaitingMore(console.decoder) && !console.setup.plainInput;
  unsigned char buffer[ReadCapacity];
  const int count = console.io.read(buffer, ReadCapacity, timed ? EscapeWaitMs : -1);
  if (console.io.coloursReset && console.io.coloursReset()) ForgetSentAttribute(console);
  if (count > 0) {
    DecodeBytes(console.decoder, buffer, static_cast<std::size_t>(count), console.codes);
  } else if (count < 0) {
    DecodeTimeout(console.decoder, console.codes);
    console.inputEnded = true;
  } else if (timed) {
    DecodeTimeout(console.decoder, console.codes);
  }
}

}  // namespace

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
      FeedDecoder(console);
    }
  }
  return console.codes[console.nextCode++];
}

}  // namespace zsolve
