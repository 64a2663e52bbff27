// The input decoder's state machine. Escape sequences are read by the ECMA-48 grammar
// (parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte 0x40-0x7E), so one that
// no table knows is still consumed whole, as one extended key; what a complete sequence means
// is for the tables (terminal_sequences.cpp) to say. What only a terminal's reply sends is never
// a key: a command or device control string (ESC ] or ESC P, to BEL or ST), a control sequence
// with a private marker (ESC [ ? ...), and the 8-bit C1 forms of their introducers, raw or in
// UTF-8. Which replies settle something is for reply_forms.cpp to say.
#include "console/keys/key_decoder.hpp"

#include <algorithm>

#include "console/keys/pc_keys.hpp"
#include "console/keys/terminal_sequences.hpp"

namespace zsolve {
namespace {

using Codes = std::vector<std::uint8_t>;

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Bel = 0x07;
constexpr unsigned char C1Dcs = 0x90;
constexpr unsigned char C1Ss3 = 0x8F;
constexpr unsigned char C1Csi = 0x9B;
constexpr unsigned char C1St = 0x9C;
constexpr unsigned char C1Osc = 0x9D;
constexpr unsigned char C1Lead = 0xC2;  // U+0080-U+00BF in UTF-8: the C1 controls among them
constexpr std::uint32_t MaxParameterValue = 99999999;

void EmitUnknown(Codes& codes) {
  AppendKeyCodes(ExtendedKey(UnknownKeyCode), codes);
}

bool IsDigit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// "<", "=", ">" or "?" right after CSI: a report (the device attributes, a mouse report).
bool IsPrivateMarker(unsigned char byte) {
  return byte >= '<' && byte <= '?';
}

// The byte came more than an escape sequence's time after the one before it.
bool CameAlone(const KeyDecoder& decoder) {
  return decoder.now - decoder.lastByteAt > EscapeWaitMs;
}

void StartSequence(KeyDecoder& decoder, KeyDecoderPhase phase) {
  decoder.phase = phase;
  decoder.sequence = KeySequence{};
  decoder.sequence.introducer =
      phase == KeyDecoderPhase::Ss3 ? SequenceIntroducer::Ss3 : SequenceIntroducer::Csi;
  decoder.inSubParameter = false;
  decoder.malformed = false;
  decoder.sequenceLength = 0;
  decoder.eightBit = false;
}

// A reply begins, its first byte of text given (none: 0); one held already was cut short by it.
void BeginReply(KeyDecoder& decoder, ReplyPhase phase, ReplyIntroducer introducer,
                unsigned char first) {
  decoder.phase = KeyDecoderPhase::Ground;
  HeldReply& reply = decoder.reply;
  reply.phase = phase;
  reply.introducer = introducer;
  reply.since = decoder.now;
  reply.text.clear();
  if (first != 0) reply.text += static_cast<char>(first);
}

void KeepReplyByte(KeyDecoder& decoder, unsigned char byte) {
  if (decoder.reply.text.size() < MaxReplyLength) decoder.reply.text += static_cast<char>(byte);
}

void EndReply(KeyDecoder& decoder, char final) {
  SettleReply(decoder.reply.introducer, decoder.reply.text, final, decoder.replies);
  decoder.reply.phase = ReplyPhase::None;
}

// Bytes a terminal never sends within a reply, and a link may add: NUL and DEL are padding,
// and CAN and SUB, which would cancel it, would only have its rest typed.
bool IsIgnoredInReply(unsigned char byte) {
  return byte == 0x00 || byte == 0x7F || byte == 0x18 || byte == 0x1A;
}

void DecodeGround(KeyDecoder& decoder, unsigned char byte, Codes& codes);
void DecodeEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes);

// The byte cannot continue the sequence: what was held becomes one unknown key, and the byte
// starts afresh, so a cut-off sequence never swallows the key after it.
void AbortSequence(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  EmitUnknown(codes);
  decoder.phase = KeyDecoderPhase::Ground;
  DecodeGround(decoder, byte, codes);
}

// Parameters are numbers separated by ";"; ":" opens a sub-parameter, which no key needs.
void AddParameterByte(KeyDecoder& decoder, unsigned char byte) {
  KeySequence& sequence = decoder.sequence;
  if (sequence.intermediate != 0) {
    decoder.malformed = true;
    return;
  }
  if (byte >= '<') {
    if (decoder.sequenceLength == 1) {
      sequence.privateMarker = byte;
    } else {
      decoder.malformed = true;
    }
    return;
  }
  if (sequence.parameterCount == 0) sequence.parameterCount = 1;
  if (byte == ';') {
    if (sequence.parameterCount < 255) ++sequence.parameterCount;
    decoder.inSubParameter = false;
  } else if (byte == ':') {
    decoder.inSubParameter = true;
  } else if (!decoder.inSubParameter && sequence.parameterCount <= MaxSequenceParameters) {
    std::uint32_t& value =
        sequence.parameters[static_cast<std::size_t>(sequence.parameterCount - 1)];
    value = value * 10 + static_cast<std::uint32_t>(byte - '0');
    if (value > MaxParameterValue) value = MaxParameterValue;
  }
}

// rxvt ends its shifted keys with "$", which is an intermediate byte to ECMA-48: after one
// parameter it is taken as the final byte, since waiting for another would swallow the next key.
bool IsRxvtShiftedKey(const KeyDecoder& decoder) {
  const KeySequence& sequence = decoder.sequence;
  return sequence.parameterCount == 1 && sequence.privateMarker == 0 &&
         sequence.intermediate == 0 && !decoder.malformed && !decoder.inSubParameter;
}

// The final byte: the sequence is complete, and the tables say what it stands for.
void EndSequence(KeyDecoder& decoder, unsigned char final, Codes& codes) {
  decoder.phase = KeyDecoderPhase::Ground;
  if (decoder.malformed) {
    EmitUnknown(codes);
    return;
  }
  decoder.sequence.final = final;
  decoder.sequence.altPrefix = decoder.altPrefix;
  AppendKeyCodes(SequenceKey(decoder.sequence, decoder.mode.family), codes);
}

// A C1 control, as a byte or a UTF-8 character: the introducers a reply begins with, or the
// ST that ends one (stray here: the rest of a reply already dropped). False for the others,
// which are keys as any other byte.
bool DecodeC1(KeyDecoder& decoder, std::uint32_t control) {
  switch (control) {
    case C1Csi:
    case C1Ss3:
      StartSequence(decoder, control == C1Csi ? KeyDecoderPhase::Csi : KeyDecoderPhase::Ss3);
      decoder.eightBit = true;
      return true;
    case C1Osc:
      BeginReply(decoder, ReplyPhase::String, ReplyIntroducer::Osc, 0);
      return true;
    case C1Dcs:
      BeginReply(decoder, ReplyPhase::String, ReplyIntroducer::Dcs, 0);
      return true;
    case C1St:
      return true;
    default:
      return false;
  }
}

bool TakesC1(const KeyDecoder& decoder, std::uint32_t value) {
  return !decoder.mode.plain && value >= 0x80 && value <= 0x9F;
}

void StartCharacter(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  decoder.lowestNext = 0x80;
  decoder.highestNext = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    decoder.continuationsLeft = 1;
    decoder.codePoint = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    decoder.continuationsLeft = 2;
    decoder.codePoint = byte & 0x0Fu;
    if (byte == 0xE0) decoder.lowestNext = 0xA0;
    if (byte == 0xED) decoder.highestNext = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    decoder.continuationsLeft = 3;
    decoder.codePoint = byte & 0x07u;
    if (byte == 0xF0) decoder.lowestNext = 0x90;
    if (byte == 0xF4) decoder.highestNext = 0x8F;
  } else {
    // A stray continuation byte or a byte that never starts a character: one key of its own.
    AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : KeyValue{NonLatin1Code},
                   codes);
    decoder.phase = KeyDecoderPhase::Ground;
    return;
  }
  decoder.phase = KeyDecoderPhase::Utf8;
}

// A character cut short, by a byte that cannot continue it or by the end of the wait.
void EmitBrokenCharacter(const KeyDecoder& decoder, Codes& codes) {
  AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : KeyValue{NonLatin1Code}, codes);
}

void DecodeUtf8(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte < decoder.lowestNext || byte > decoder.highestNext) {
    EmitBrokenCharacter(decoder, codes);
    decoder.phase = KeyDecoderPhase::Ground;
    // A continuation byte that broke a character is more of it, not a C1 control.
    if (byte >= 0x80 && byte <= 0xBF) {
      StartCharacter(decoder, byte, codes);
    } else {
      DecodeGround(decoder, byte, codes);
    }
    return;
  }
  decoder.codePoint = (decoder.codePoint << 6) | (byte & 0x3Fu);
  decoder.lowestNext = 0x80;
  decoder.highestNext = 0xBF;
  if (--decoder.continuationsLeft > 0) return;
  decoder.phase = KeyDecoderPhase::Ground;
  if (TakesC1(decoder, decoder.codePoint) && DecodeC1(decoder, decoder.codePoint)) return;
  // Alt with a character that has no PC key of its own.
  AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : PlainCharKey(decoder.codePoint),
                 codes);
}

bool IsStringIntroducer(unsigned char byte) {
  return byte == '[' || byte == ']' || byte == 'P';
}

// After "[", "]" or "P" (of ESC, or of a key already let go): whether the byte makes them a
// reply, which then begins. A report has a private marker, a command a digit, a device control
// string a parameter byte.
bool BeginReplyAfter(KeyDecoder& decoder, unsigned char introducer, unsigned char byte) {
  if (introducer == '[' && IsPrivateMarker(byte)) {
    BeginReply(decoder, ReplyPhase::Report, ReplyIntroducer::Csi, byte);
  } else if (introducer == ']' && IsDigit(byte)) {
    BeginReply(decoder, ReplyPhase::String, ReplyIntroducer::Osc, byte);
  } else if (introducer == 'P' && byte >= 0x30 && byte <= 0x3F) {
    BeginReply(decoder, ReplyPhase::String, ReplyIntroducer::Dcs, byte);
  } else {
    return false;
  }
  return true;
}

// The byte after what a timeout let go as a key: the rest of a reply cut there is still known
// by its form. True when the byte was taken so.
bool TakeRestOfReply(KeyDecoder& decoder, unsigned char letGo, unsigned char byte) {
  if (letGo != Esc) return BeginReplyAfter(decoder, letGo, byte);
  if (!IsStringIntroducer(byte)) return false;
  decoder.phase = KeyDecoderPhase::Introducer;
  decoder.introducer = byte;
  return true;
}

void DecodeGround(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  const bool afterCarriageReturn = decoder.afterCarriageReturn;
  decoder.afterCarriageReturn = false;
  decoder.altPrefix = false;
  if (decoder.letGo != 0) {
    const bool recent = decoder.now - decoder.letGoAt <= ReplyHoldMs;
    const unsigned char letGo = decoder.letGo;
    decoder.letGo = 0;
    if (recent && TakeRestOfReply(decoder, letGo, byte)) return;
  }
  if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII: the character is its own code
    codes.push_back(byte);
    return;
  }
  if (byte == Esc) {
    decoder.phase = KeyDecoderPhase::Escape;
    return;
  }
  if (decoder.mode.plain && (byte == '\r' || byte == '\n')) {
    decoder.afterCarriageReturn = byte == '\r';
    if (byte == '\r' || !afterCarriageReturn) codes.push_back(EnterCode);
    return;
  }
  if (TakesC1(decoder, byte) && DecodeC1(decoder, byte)) return;
  if (decoder.mode.utf8 && byte >= 0x80) {
    StartCharacter(decoder, byte, codes);
    return;
  }
  AppendKeyCodes(PlainCharKey(byte), codes);
}

void DecodeEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  // An ESC held for the rest of a reply, and then something else late: it was the ESC key.
  if (CameAlone(decoder) && !IsStringIntroducer(byte)) {
    codes.push_back(EscapeCode);
    decoder.phase = KeyDecoderPhase::Ground;
    DecodeGround(decoder, byte, codes);
    return;
  }
  if (byte == '[') {
    StartSequence(decoder, KeyDecoderPhase::Csi);
    return;
  }
  if (byte == 'O') {
    StartSequence(decoder, KeyDecoderPhase::Ss3);
    return;
  }
  // From a pipe there is no Alt: the ESC is a key, and so is the byte after it.
  if (decoder.mode.plain) {
    codes.push_back(EscapeCode);
    decoder.phase = KeyDecoderPhase::Ground;
    DecodeGround(decoder, byte, codes);
    return;
  }
  if (byte == ']' || byte == 'P') {
    decoder.phase = byte == ']' ? KeyDecoderPhase::OscStart : KeyDecoderPhase::DcsStart;
    return;
  }
  if (byte == Esc) {
    decoder.phase = KeyDecoderPhase::EscapeEscape;
    return;
  }
  decoder.phase = KeyDecoderPhase::Ground;
  if (decoder.mode.utf8 && byte >= 0x80) {
    decoder.altPrefix = true;
    StartCharacter(decoder, byte, codes);
    return;
  }
  AppendKeyCodes(byte >= 0x80 ? ExtendedKey(UnknownKeyCode) : AltCharKey(byte), codes);
}

// ESC ESC [ and ESC ESC O are rxvt's Alt with a sequence key. Any other byte makes the first
// ESC a key of its own (ESC held down repeats faster than the wait), and the second ESC goes
// on with that byte.
void DecodeEscapeEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == '[' || byte == 'O') {
    StartSequence(decoder, byte == '[' ? KeyDecoderPhase::Csi : KeyDecoderPhase::Ss3);
    decoder.altPrefix = true;
    return;
  }
  codes.push_back(EscapeCode);
  decoder.phase = KeyDecoderPhase::Escape;
  DecodeEscape(decoder, byte, codes);
}

void DecodeCsi(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (decoder.sequenceLength < 255) ++decoder.sequenceLength;
  if (decoder.sequenceLength == 1 && decoder.sequence.parameterCount == 0) {
    if (byte == '[') {  // the Linux console's ESC [ [ A for F1
      decoder.phase = KeyDecoderPhase::LinuxFunction;
      return;
    }
    if (byte == 'M' && StartsMouseReport(decoder.mode.family)) {
      decoder.phase = KeyDecoderPhase::Mouse;  // three raw bytes follow
      decoder.mouseBytesLeft = 3;
      return;
    }
    if (IsPrivateMarker(byte) && !decoder.mode.plain) {
      if (decoder.altPrefix) codes.push_back(EscapeCode);  // ESC, then a report at once
      BeginReply(decoder, ReplyPhase::Report, ReplyIntroducer::Csi, byte);
      return;
    }
  }
  if (byte >= 0x30 && byte <= 0x3F) {
    AddParameterByte(decoder, byte);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    if (byte == '$' && IsRxvtShiftedKey(decoder)) {
      EndSequence(decoder, byte, codes);
      return;
    }
    if (decoder.sequence.intermediate == 0) decoder.sequence.intermediate = byte;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    EndSequence(decoder, byte, codes);
  } else {
    AbortSequence(decoder, byte, codes);
  }
}

void DecodeSs3(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (decoder.sequenceLength < 255) ++decoder.sequenceLength;
  if (byte >= 0x30 && byte <= 0x3F) {
    AddParameterByte(decoder, byte);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    EndSequence(decoder, byte, codes);
  } else {
    AbortSequence(decoder, byte, codes);
  }
}

void DecodeLinuxFunction(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte < 0x40 || byte > 0x7E) {
    AbortSequence(decoder, byte, codes);
    return;
  }
  decoder.sequence.introducer = SequenceIntroducer::LinuxFunction;
  EndSequence(decoder, byte, codes);
}

// ESC ] and a digit begins a command string, which only a reply sends; ESC P and a parameter
// byte a device control string. Anything else makes them Alt+] and Alt+P, and the byte goes
// on as a key of its own.
void DecodeStringStart(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  const unsigned char introducer = decoder.phase == KeyDecoderPhase::OscStart ? ']' : 'P';
  if (BeginReplyAfter(decoder, introducer, byte)) return;
  AppendKeyCodes(AltCharKey(introducer), codes);
  decoder.phase = KeyDecoderPhase::Ground;
  DecodeGround(decoder, byte, codes);
}

// "[", "]" or "P" after an ESC let go: what begins a reply after them makes them its rest;
// anything else makes them the character they are, and the byte a key of its own.
void DecodeIntroducer(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (BeginReplyAfter(decoder, decoder.introducer, byte)) return;
  codes.push_back(decoder.introducer);
  decoder.phase = KeyDecoderPhase::Ground;
  DecodeGround(decoder, byte, codes);
}

void DecodeMouse(KeyDecoder& decoder) {
  if (--decoder.mouseBytesLeft <= 0) decoder.phase = KeyDecoderPhase::Ground;
}

// Within a string: BEL or ST ends it; a control is a key typed meanwhile; the rest is its text.
void DecodeString(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == Bel || byte == C1St) {
    EndReply(decoder, 0);
  } else if (byte == Esc) {
    decoder.reply.phase = ReplyPhase::StringEscape;
  } else if (byte == C1Lead && decoder.mode.utf8) {
    decoder.reply.phase = ReplyPhase::StringLead;
  } else if (byte < 0x20 && !IsIgnoredInReply(byte)) {
    DecodeGround(decoder, byte, codes);
  } else if (!IsIgnoredInReply(byte)) {
    KeepReplyByte(decoder, byte);
  }
}

// ESC \ is ST; a control between them is a key typed meanwhile. An ESC followed by anything
// else at once begins a key typed into the string, which goes on after it; followed late, it
// was the ESC key.
void DecodeStringEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == '\\') {
    EndReply(decoder, 0);
    return;
  }
  if (byte < 0x20 && byte != Esc) {
    if (!IsIgnoredInReply(byte)) DecodeGround(decoder, byte, codes);
    return;
  }
  decoder.reply.phase = ReplyPhase::String;
  if (CameAlone(decoder)) {
    codes.push_back(EscapeCode);
    DecodeString(decoder, byte, codes);
    return;
  }
  decoder.phase = KeyDecoderPhase::Escape;
  DecodeEscape(decoder, byte, codes);
}

void DecodeStringLead(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  decoder.reply.phase = ReplyPhase::String;
  if (byte == C1St) {
    EndReply(decoder, 0);
    return;
  }
  KeepReplyByte(decoder, C1Lead);
  DecodeString(decoder, byte, codes);
}

// Within a report: parameter and intermediate bytes, then its final byte. An ESC begins a key
// typed into it, and a control is one.
void DecodeReport(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte >= 0x20 && byte <= 0x3F) {
    KeepReplyByte(decoder, byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    EndReply(decoder, static_cast<char>(byte));
  } else if (!IsIgnoredInReply(byte)) {
    DecodeGround(decoder, byte, codes);
  }
}

void DecodeReplyByte(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  decoder.letGo = 0;
  switch (decoder.reply.phase) {
    case ReplyPhase::None:
      break;
    case ReplyPhase::String:
      DecodeString(decoder, byte, codes);
      break;
    case ReplyPhase::StringEscape:
      DecodeStringEscape(decoder, byte, codes);
      break;
    case ReplyPhase::StringLead:
      DecodeStringLead(decoder, byte, codes);
      break;
    case ReplyPhase::Report:
      DecodeReport(decoder, byte, codes);
      break;
  }
}

void DecodeByte(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  switch (decoder.phase) {
    case KeyDecoderPhase::Ground:
      if (decoder.reply.phase == ReplyPhase::None) {
        DecodeGround(decoder, byte, codes);
      } else {
        DecodeReplyByte(decoder, byte, codes);
      }
      break;
    case KeyDecoderPhase::Escape:
      DecodeEscape(decoder, byte, codes);
      break;
    case KeyDecoderPhase::EscapeEscape:
      DecodeEscapeEscape(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Csi:
      DecodeCsi(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Ss3:
      DecodeSs3(decoder, byte, codes);
      break;
    case KeyDecoderPhase::LinuxFunction:
      DecodeLinuxFunction(decoder, byte, codes);
      break;
    case KeyDecoderPhase::OscStart:
    case KeyDecoderPhase::DcsStart:
      DecodeStringStart(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Introducer:
      DecodeIntroducer(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Mouse:
      DecodeMouse(decoder);
      break;
    case KeyDecoderPhase::Utf8:
      DecodeUtf8(decoder, byte, codes);
      break;
  }
}

// What may be the start of a reply cut short: the lead byte of a C1 control's UTF-8 form at any
// time (no key sends it alone), and ESC, ESC [, ESC ] and ESC P while the start-up replies are
// awaited.
bool HoldsReplyStart(const KeyDecoder& decoder) {
  switch (decoder.phase) {
    case KeyDecoderPhase::Utf8:
      return decoder.continuationsLeft == 1 && decoder.codePoint == (C1Lead & 0x1Fu);
    case KeyDecoderPhase::Escape:
    case KeyDecoderPhase::OscStart:
    case KeyDecoderPhase::DcsStart:
      break;
    case KeyDecoderPhase::Csi:
      if (decoder.sequenceLength == 0) break;
      return false;
    default:
      return false;
  }
  return RepliesAwaited(decoder, decoder.lastByteAt);
}

std::int64_t KeyDeadline(const KeyDecoder& decoder) {
  return decoder.lastByteAt + (HoldsReplyStart(decoder) ? ReplyHoldMs : EscapeWaitMs);
}

// The key held is taken as it stands: what a lone ESC, ESC [ or ESC ] means alone.
unsigned char TimeOutKey(KeyDecoder& decoder, Codes& codes) {
  unsigned char letGo = 0;
  switch (decoder.phase) {
    case KeyDecoderPhase::Ground:
    case KeyDecoderPhase::Mouse:
      break;
    case KeyDecoderPhase::Escape:
      codes.push_back(EscapeCode);
      letGo = Esc;
      break;
    case KeyDecoderPhase::EscapeEscape:
      codes.push_back(EscapeCode);
      codes.push_back(EscapeCode);
      break;
    case KeyDecoderPhase::Csi:
    case KeyDecoderPhase::Ss3:
      // ESC [ or ESC O and nothing more is Alt with "[" or "O" (Shift+o); from a pipe it is a
      // sequence cut off by the end of the input. Their 8-bit forms alone are no key.
      if (decoder.sequenceLength == 0 && !decoder.mode.plain) {
        const bool csi = decoder.phase == KeyDecoderPhase::Csi;
        if (decoder.altPrefix) codes.push_back(EscapeCode);
        if (!decoder.eightBit) AppendKeyCodes(AltCharKey(csi ? '[' : 'O'), codes);
        if (csi && !decoder.altPrefix) letGo = '[';
      } else {
        EmitUnknown(codes);
      }
      break;
    case KeyDecoderPhase::LinuxFunction:
      EmitUnknown(codes);
      break;
    case KeyDecoderPhase::OscStart:
    case KeyDecoderPhase::DcsStart:
      letGo = decoder.phase == KeyDecoderPhase::OscStart ? ']' : 'P';
      AppendKeyCodes(AltCharKey(letGo), codes);
      break;
    case KeyDecoderPhase::Introducer:
      codes.push_back(decoder.introducer);
      break;
    case KeyDecoderPhase::Utf8:
      EmitBrokenCharacter(decoder, codes);
      break;
  }
  decoder.phase = KeyDecoderPhase::Ground;
  decoder.altPrefix = false;
  return letGo;
}

}  // namespace

void DecodeBytes(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count,
                 std::int64_t now, std::vector<std::uint8_t>& codes) {
  decoder.now = now;
  for (std::size_t i = 0; i < count; ++i) {
    DecodeByte(decoder, bytes[i], codes);
    decoder.lastByteAt = now;
  }
}

std::optional<std::int64_t> DecodeDeadline(const KeyDecoder& decoder) {
  if (decoder.mode.plain) return std::nullopt;
  std::optional<std::int64_t> deadline;
  if (decoder.phase != KeyDecoderPhase::Ground) deadline = KeyDeadline(decoder);
  if (decoder.reply.phase != ReplyPhase::None) {
    const std::int64_t replyDeadline = decoder.reply.since + ReplyHoldMs;
    deadline = deadline ? std::min(*deadline, replyDeadline) : replyDeadline;
  }
  return deadline;
}

void DecodeTimeout(KeyDecoder& decoder, std::int64_t now, std::vector<std::uint8_t>& codes) {
  decoder.now = now;
  if (decoder.phase != KeyDecoderPhase::Ground && now >= KeyDeadline(decoder)) {
    decoder.letGo = TimeOutKey(decoder, codes);
    decoder.letGoAt = now;
  }
  // A reply cut off for good: still no key.
  if (decoder.reply.phase != ReplyPhase::None && now >= decoder.reply.since + ReplyHoldMs) {
    decoder.reply.phase = ReplyPhase::None;
  }
}

void DecodeEnd(KeyDecoder& decoder, std::vector<std::uint8_t>& codes) {
  TimeOutKey(decoder, codes);
  decoder.letGo = 0;
  decoder.reply.phase = ReplyPhase::None;
}

void AwaitReplies(KeyDecoder& decoder, std::int64_t now) {
  decoder.awaitedUntil = now + ReplyWindowMs;
  decoder.replies = TerminalReplies{};
}

bool RepliesAwaited(const KeyDecoder& decoder, std::int64_t now) {
  return !decoder.mode.plain && !decoder.replies.lastIn && now < decoder.awaitedUntil;
}

}  // namespace zsolve
