// The grammar of a terminal's input, in one state machine: bytes in, key codes and the
// terminal's replies out. One code for a character, or 0 followed by the PC scan code for an
// extended key; a reply is never a key, whenever it comes and however it is cut. Pure: it is fed
// bytes with the time they came, and told when time ran out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/keys/reply_forms.hpp"
#include "console/keys/terminal_sequences.hpp"

namespace zsolve {

// How long a started escape sequence may wait for its next byte before what was held is taken
// as it stands (a lone ESC is the ESC key). A terminal writes all bytes of one key at once, so
// they are split only when a scheduler tick, a serial line or a network hop gets between them:
// 50 ms covers several ticks and a 9600-baud line many times over, and is still well under the
// roughly 100 ms at which a delay after ESC starts to be noticed.
inline constexpr std::int64_t EscapeWaitMs = 50;

// How long a reply that has begun is held for its rest. A terminal writes a reply at once; it
// comes in pieces only when a relay, a multiplexer or a network link parts it, and the pieces
// follow within a round trip: two seconds is twice the longest pause seen through relays, and
// short enough that a reply that never ends costs little typing. While the start-up replies
// are awaited, an ESC, ESC [ or ESC ] is held as long, for the rest of a reply cut after it.
inline constexpr std::int64_t ReplyHoldMs = 2000;

// How long after the start-up queries their replies are awaited at most. Every terminal answers
// at once; this bounds the wait on one that answers nothing. A reply that comes later is still
// known by its form and dropped.
inline constexpr std::int64_t ReplyWindowMs = 5000;

// Beyond this a reply's text is no longer kept: no reply to these queries is as long.
inline constexpr std::size_t MaxReplyLength = 512;

struct KeyDecoderMode {
  bool utf8 = true;  // a multi-byte UTF-8 character is one key
  bool plain =
      false;  // input from a pipe or file: no timing, no replies; CR, LF and CR LF are one Enter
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
  OscStart,       // ESC ] held: Alt+], or a digit begins an operating system command
  DcsStart,       // ESC P held: Alt+P, or a parameter byte begins a device control string
  Introducer,     // "[", "]" or "P" right after an ESC let go as a key: a reply's rest may follow
  Mouse,          // the three raw bytes of an old-style mouse report
  Utf8,           // within a multi-byte character
};

// Where the decoder stands within a reply that has begun. Keys typed into its middle are
// decoded on their own meanwhile, and the reply goes on after them.
enum class ReplyPhase : std::uint8_t {
  None,          // no reply has begun
  String,        // within an OSC or DCS string, to BEL or ST
  StringEscape,  // ESC within it: "\" makes ST
  StringLead,    // 0xC2 within it: 0x9C after it is ST in UTF-8
  Report,        // within a control sequence with a private marker, to its final byte
};

struct HeldReply {
  ReplyPhase phase = ReplyPhase::None;
  ReplyIntroducer introducer = ReplyIntroducer::Osc;
  std::int64_t since = 0;  // when it began
  std::string text;        // what came of it, to MaxReplyLength bytes
};

struct KeyDecoder {
  KeyDecoderMode mode;
  KeyDecoderPhase phase = KeyDecoderPhase::Ground;
  bool afterCarriageReturn = false;  // plain mode: a line feed now ends the same Enter
  bool altPrefix = false;            // the sequence came after an extra ESC

  // Time, in milliseconds of one clock: the bytes being decoded came at now, the byte before
  // them at lastByteAt.
  std::int64_t now = 0;
  std::int64_t lastByteAt = 0;
  // What a timeout let go as a key just now, whose rest a reply's would be, and when: ESC, or
  // the "[", "]" or "P" of Alt with it (the introducer held in the Introducer phase); 0: none.
  unsigned char letGo = 0;
  std::int64_t letGoAt = 0;
  unsigned char introducer = 0;

  // The escape sequence being read; only what its meaning needs is kept, however long it is.
  KeySequence sequence{};
  bool inSubParameter = false;
  bool malformed = false;  // the bytes broke the sequence grammar somewhere
  int sequenceLength = 0;  // bytes after ESC [ or ESC O
  bool eightBit = false;   // introduced by the C1 control CSI or SS3, not by ESC

  // The multi-byte character being read.
  std::uint32_t codePoint = 0;
  int continuationsLeft = 0;
  unsigned char lowestNext = 0x80;   // bounds of the next continuation byte, which rule out
  unsigned char highestNext = 0xBF;  // overlong forms, surrogates and values past U+10FFFF

  int mouseBytesLeft = 0;

  HeldReply reply{};
  // The start-up replies are awaited until awaitedUntil, or until the last of them is in.
  std::int64_t awaitedUntil = 0;
  TerminalReplies replies{};
};

// Feeds bytes that came at `now`; every key they complete is appended to codes (0 then the
// second code for an extended key), and every reply they complete settles what it tells.
void DecodeBytes(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count,
                 std::int64_t now, std::vector<std::uint8_t>& codes);
// When DecodeTimeout has something to do next, if no byte comes first; none while nothing is
// held that time could settle (and always from a pipe, which has no timing).
std::optional<std::int64_t> DecodeDeadline(const KeyDecoder& decoder);
// Nothing came until `now`: what the wait for more ran out on is taken as it stands.
void DecodeTimeout(KeyDecoder& decoder, std::int64_t now, std::vector<std::uint8_t>& codes);
// The input ended: everything held is taken as it stands, a reply's start dropped.
void DecodeEnd(KeyDecoder& decoder, std::vector<std::uint8_t>& codes);

// The start-up queries went out at `now`.
void AwaitReplies(KeyDecoder& decoder, std::int64_t now);
// Their last reply is still to come, and the time for it has not run out.
bool RepliesAwaited(const KeyDecoder& decoder, std::int64_t now);

}  // namespace zsolve
