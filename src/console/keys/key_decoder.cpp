// The key decoder's state machine: bytes in, key codes out. Escape sequences are read by the
// ECMA-48 grammar (parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte
// 0x40-0x7E), so one that no table knows is still consumed whole, as one extended key; what a
// complete sequence means is for the tables (terminal_sequences.cpp) to say. Operating system
// commands (ESC ] ... BEL or ESC \) are replies, never keys: they are consumed whole and dropped.
#include "console/keys/key_decoder.hpp"

#include "console/keys/pc_keys.hpp"
#include "console/keys/terminal_sequences.hpp"

namespace zsolve {
namespace {

using Codes = std::vector<std::uint8_t>;

constexpr unsigned char Esc = 0x1B;
constexpr std::uint32_t MaxParameterValue = 99999999;

void EmitUnknown(Codes& codes) {
  AppendKeyCodes(ExtendedKey(UnknownKeyCode), codes);
}

void StartSequence(KeyDecoder& decoder, KeyDecoderPhase phase) {
  decoder.phase = phase;
  decoder.sequence = KeySequence{};
  decoder.sequence.introducer =
      phase == KeyDecoderPhase::Ss3 ? SequenceIntroducer::Ss3 : SequenceIntroducer::Csi;
  decoder.inSubParameter = false;
  decoder.malformed = false;
  decoder.sequenceLength = 0;
}

void DecodeGround(KeyDecoder& decoder, unsigned char byte, Codes& codes);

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
    DecodeGround(decoder, byte, codes);
    return;
  }
  decoder.codePoint = (decoder.codePoint << 6) | (byte & 0x3Fu);
  decoder.lowestNext = 0x80;
  decoder.highestNext = 0xBF;
  if (--decoder.continuationsLeft > 0) return;
  decoder.phase = KeyDecoderPhase::Ground;
  // Alt with a character that has no PC key of its own.
  AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : PlainCharKey(decoder.codePoint),
                 codes);
}

void DecodeGround(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  const bool afterCarriageReturn = decoder.afterCarriageReturn;
  decoder.afterCarriageReturn = false;
  decoder.altPrefix = false;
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
  if (decoder.mode.utf8 && byte >= 0x80) {
    StartCharacter(decoder, byte, codes);
    return;
  }
  AppendKeyCodes(PlainCharKey(byte), codes);
}

void DecodeEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == '[') {
    StartSequence(decoder, KeyDecoderPhase::Csi);
    return;
  }
  if (byte == 'O') {
    StartSequence(decoder, KeyDecoderPhase::Ss3);
    return;
  }
  if (byte == ']' && !decoder.mode.plain) {
    decoder.phase = KeyDecoderPhase::OscStart;
    return;
  }
  // From a pipe there is no Alt: the ESC is a key, and so is the byte after it.
  if (decoder.mode.plain) {
    codes.push_back(EscapeCode);
    decoder.phase = KeyDecoderPhase::Ground;
    DecodeGround(decoder, byte, codes);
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

// ESC ] and a digit starts a command string, which only a reply sends; anything else after
// ESC ] makes it Alt+], and the byte goes on as a key of its own.
void DecodeOscStart(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte >= '0' && byte <= '9') {
    decoder.phase = KeyDecoderPhase::Osc;
    return;
  }
  AppendKeyCodes(AltCharKey(']'), codes);
  decoder.phase = KeyDecoderPhase::Ground;
  DecodeGround(decoder, byte, codes);
}

// The string runs to BEL or ESC \. A control byte cuts it short: it is dropped all the same,
// and the byte is a key of its own.
void DecodeOsc(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == 0x07) {
    decoder.phase = KeyDecoderPhase::Ground;
  } else if (byte == Esc) {
    decoder.phase = KeyDecoderPhase::OscEscape;
  } else if (byte < 0x20 || byte == 0x7F) {
    decoder.phase = KeyDecoderPhase::Ground;
    DecodeGround(decoder, byte, codes);
  }
}

// ESC \ ends the string; an ESC followed by anything else ends it too, and starts what follows.
void DecodeOscEscape(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte == '\\') {
    decoder.phase = KeyDecoderPhase::Ground;
    return;
  }
  decoder.phase = KeyDecoderPhase::Escape;
  DecodeEscape(decoder, byte, codes);
}

void DecodeMouse(KeyDecoder& decoder) {
  if (--decoder.mouseBytesLeft <= 0) decoder.phase = KeyDecoderPhase::Ground;
}

}  // namespace

void DecodeByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes) {
  switch (decoder.phase) {
    case KeyDecoderPhase::Ground:
      DecodeGround(decoder, byte, codes);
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
      DecodeOscStart(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Osc:
      DecodeOsc(decoder, byte, codes);
      break;
    case KeyDecoderPhase::OscEscape:
      DecodeOscEscape(decoder, byte, codes);
      break;
    case KeyDecoderPhase::Mouse:
      DecodeMouse(decoder);
      break;
    case KeyDecoderPhase::Utf8:
      DecodeUtf8(decoder, byte, codes);
      break;
  }
}

void DecodeBytes(KeyDecoder& decoder, const unsigned char* bytes, std::size_t count,
                 std::vector<std::uint8_t>& codes) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (decoder.phase != KeyDecoderPhase::Ground) {
      DecodeByte(decoder, byte, codes);
    } else if (byte >= 0x20 && byte < 0x7F) {
      // Printable ASCII, as DecodeGround takes it: nearly every byte typed or piped, so it is
      // taken here without a call.
      decoder.afterCarriageReturn = false;
      decoder.altPrefix = false;
      codes.push_back(byte);
    } else {
      DecodeGround(decoder, byte, codes);
    }
  }
}

bool IsAwaitingMore(const KeyDecoder& decoder) {
  return decoder.phase != KeyDecoderPhase::Ground;
}

void DecodeTimeout(KeyDecoder& decoder, std::vector<std::uint8_t>& codes) {
  switch (decoder.phase) {
    case KeyDecoderPhase::Ground:
    case KeyDecoderPhase::Mouse:
      break;
    case KeyDecoderPhase::Escape:
      codes.push_back(EscapeCode);
      break;
    case KeyDecoderPhase::EscapeEscape:
      codes.push_back(EscapeCode);
      codes.push_back(EscapeCode);
      break;
    case KeyDecoderPhase::Csi:
    case KeyDecoderPhase::Ss3:
      // ESC [ or ESC O and nothing more is Alt with "[" or "O" (Shift+o); from a pipe it is a
      // sequence cut off by the end of the input.
      if (decoder.sequenceLength == 0 && !decoder.mode.plain) {
        if (decoder.altPrefix) codes.push_back(EscapeCode);
        AppendKeyCodes(AltCharKey(decoder.phase == KeyDecoderPhase::Csi ? '[' : 'O'), codes);
      } else {
        EmitUnknown(codes);
      }
      break;
    case KeyDecoderPhase::LinuxFunction:
      EmitUnknown(codes);
      break;
    case KeyDecoderPhase::OscStart:
      AppendKeyCodes(AltCharKey(']'), codes);
      break;
    case KeyDecoderPhase::Osc:
    case KeyDecoderPhase::OscEscape:
      break;  // a reply cut off: still no key
    case KeyDecoderPhase::Utf8:
      EmitBrokenCharacter(decoder, codes);
      break;
  }
  decoder.phase = KeyDecoderPhase::Ground;
  decoder.altPrefix = false;
}

}  // namespace zsolve
