// The key decoder's state machine: bytes in, key codes out. Escape sequences are read by the
// ECMA-48 grammar (parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte
// 0x40-0x7E), so one that no table knows is still consumed whole, as one extended key.
#include "console/keys/key_decoder.hpp"

#include "console/keys/key_tables.hpp"

namespace zsolve {
namespace {

using Codes = std::vector<std::uint8_t>;

constexpr unsigned char Esc = 0x1B;
constexpr std::uint32_t MaxParameterValue = 99999999;

void EmitUnknown(Codes& codes) {
  AppendKeyCodes(ExtendedKey(UnknownKeyCode), codes);
}

std::uint32_t Parameter(const KeyDecoder& decoder, int index) {
  if (index >= decoder.parameterCount || index >= MaxSequenceParameters) return 0;
  return decoder.parameters[static_cast<std::size_t>(index)];
}

Modifiers Combine(Modifiers a, Modifiers b) {
  return Modifiers{a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl};
}

void StartSequence(KeyDecoder& decoder, KeyDecoderPhase phase) {
  decoder.phase = phase;
  decoder.parameters = {};
  decoder.parameterCount = 0;
  decoder.inSubParameter = false;
  decoder.privateMarker = 0;
  decoder.intermediate = 0;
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
  if (decoder.intermediate != 0) {
    decoder.malformed = true;
    return;
  }
  if (byte >= '<') {
    if (decoder.sequenceLength == 1) {
      decoder.privateMarker = byte;
    } else {
      decoder.malformed = true;
    }
    return;
  }
  if (decoder.parameterCount == 0) decoder.parameterCount = 1;
  if (byte == ';') {
    if (decoder.parameterCount < 255) ++decoder.parameterCount;
    decoder.inSubParameter = false;
  } else if (byte == ':') {
    decoder.inSubParameter = true;
  } else if (!decoder.inSubParameter && decoder.parameterCount <= MaxSequenceParameters) {
    std::uint32_t& value = decoder.parameters[static_cast<std::size_t>(decoder.parameterCount - 1)];
    value = value * 10 + (byte - '0');
    if (value > MaxParameterValue) value = MaxParameterValue;
  }
}

// ESC [ n ~ and rxvt's ESC [ n ^ (Ctrl), ESC [ n @ (Ctrl+Shift) and ESC [ n $ (Shift).
KeyValue TildeSequenceKey(const KeyDecoder& decoder, Modifiers forced) {
  if (decoder.parameterCount == 0) return ExtendedKey(UnknownKeyCode);
  const std::uint32_t number = Parameter(decoder, 0);
  const Modifiers prefix{false, decoder.altPrefix, false};
  // xterm's modifyOtherKeys: ESC [ 27 ; m ; c ~ is the character c with modifiers m.
  if (number == 27) {
    if (decoder.parameterCount != 3) return ExtendedKey(UnknownKeyCode);
    return CharKey(Parameter(decoder, 2),
                   Combine(ModifiersFromParameter(Parameter(decoder, 1)), prefix));
  }
  // The markers around pasted text are not keys.
  if (number == 200 || number == 201) return NoKey;
  bool shifted = false;
  const PcKey key = TildeKey(number, shifted);
  if (key == PcKey::None || decoder.parameterCount > 2) return ExtendedKey(UnknownKeyCode);
  Modifiers modifiers = Combine(ModifiersFromParameter(Parameter(decoder, 1)), forced);
  modifiers = Combine(modifiers, prefix);
  modifiers.shift = modifiers.shift || shifted;
  return PcKeyValue(key, modifiers);
}

bool IsRxvtShiftedKey(const KeyDecoder& decoder) {
  return decoder.parameterCount == 1 && decoder.privateMarker == 0 && decoder.intermediate == 0 &&
         !decoder.malformed && !decoder.inSubParameter;
}

KeyValue CsiSequenceKey(const KeyDecoder& decoder, unsigned char final) {
  if (decoder.malformed) return ExtendedKey(UnknownKeyCode);
  // SGR mouse reports (ESC [ < b ; x ; y M or m) are dropped; other marked sequences are
  // replies to queries this program never sends.
  if (decoder.privateMarker != 0) {
    const bool mouse = decoder.privateMarker == '<' && (final == 'M' || final == 'm');
    return mouse ? NoKey : ExtendedKey(UnknownKeyCode);
  }
  if (decoder.intermediate != 0) return ExtendedKey(UnknownKeyCode);
  const int count = decoder.parameterCount;
  const Modifiers prefix{false, decoder.altPrefix, false};
  switch (final) {
    case '~':
      return TildeSequenceKey(decoder, Modifiers{});
    case '^':
      return count == 1 ? TildeSequenceKey(decoder, Modifiers{false, false, true})
                        : ExtendedKey(UnknownKeyCode);
    case '@':
      return count == 1 ? TildeSequenceKey(decoder, Modifiers{true, false, true})
                        : ExtendedKey(UnknownKeyCode);
    case 'u':  // ESC [ c ; m u: the character c with modifiers m (tmux extended keys, kitty)
      if (count == 0) return ExtendedKey(UnknownKeyCode);
      return CharKey(Parameter(decoder, 0),
                     Combine(ModifiersFromParameter(Parameter(decoder, 1)), prefix));
    case 'Z': {  // Shift+Tab
      Modifiers modifiers = Combine(ModifiersFromParameter(Parameter(decoder, 1)), prefix);
      modifiers.shift = true;
      return PcKeyValue(PcKey::Tab, modifiers);
    }
    case 'I':
    case 'O':  // focus in and out
      if (count == 0) return NoKey;
      break;
    case 'M':  // urxvt's mouse report, ESC [ b ; x ; y M
      if (count == 3) return NoKey;
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt's Shift with the cursor keys
      constexpr PcKey Arrows[] = {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left};
      if (count != 0) return ExtendedKey(UnknownKeyCode);
      return PcKeyValue(Arrows[final - 'a'], Combine(Modifiers{true, false, false}, prefix));
    }
    default:
      break;
  }
  const PcKey key = CsiLetterKey(final);
  // ESC [ X or ESC [ 1 ; m X; a first parameter other than 1 is a report, not a key.
  if (key == PcKey::None || count > 2 || Parameter(decoder, 0) > 1) {
    return ExtendedKey(UnknownKeyCode);
  }
  return PcKeyValue(key, Combine(ModifiersFromParameter(Parameter(decoder, 1)), prefix));
}

KeyValue Ss3SequenceKey(const KeyDecoder& decoder, unsigned char final) {
  if (decoder.malformed || decoder.privateMarker != 0 || decoder.parameterCount > 2) {
    return ExtendedKey(UnknownKeyCode);
  }
  // Some xterm versions put the modifier straight after ESC O (ESC O 5 A).
  const std::uint32_t parameter = Parameter(decoder, decoder.parameterCount >= 2 ? 1 : 0);
  const Modifiers modifiers =
      Combine(ModifiersFromParameter(parameter), Modifiers{false, decoder.altPrefix, false});
  return Ss3Key(final, modifiers);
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
    AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : KeyValue{NonLatin1Code}, codes);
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
  AppendKeyCodes(decoder.altPrefix ? ExtendedKey(UnknownKeyCode) : PlainCharKey(decoder.codePoint), codes);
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
  if (decoder.sequenceLength == 1 && decoder.parameterCount == 0) {
    if (byte == '[') {  // the Linux console's ESC [ [ A for F1
      decoder.phase = KeyDecoderPhase::LinuxFunction;
      return;
    }
    if (byte == 'M') {  // an old-style mouse report: three raw bytes follow
      decoder.phase = KeyDecoderPhase::Mouse;
      decoder.mouseBytesLeft = 3;
      return;
    }
  }
  if (byte >= 0x30 && byte <= 0x3F) {
    AddParameterByte(decoder, byte);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    // rxvt ends its shifted keys with "$", which is an intermediate byte to ECMA-48: waiting
    // for a final byte would swallow the next key.
    if (byte == '$' && IsRxvtShiftedKey(decoder)) {
      decoder.phase = KeyDecoderPhase::Ground;
      AppendKeyCodes(TildeSequenceKey(decoder, Modifiers{true, false, false}), codes);
      return;
    }
    if (decoder.intermediate == 0) decoder.intermediate = byte;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    decoder.phase = KeyDecoderPhase::Ground;
    AppendKeyCodes(CsiSequenceKey(decoder, byte), codes);
  } else {
    AbortSequence(decoder, byte, codes);
  }
}

void DecodeSs3(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (decoder.sequenceLength < 255) ++decoder.sequenceLength;
  if (byte >= 0x30 && byte <= 0x3F) {
    AddParameterByte(decoder, byte);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    decoder.phase = KeyDecoderPhase::Ground;
    AppendKeyCodes(Ss3SequenceKey(decoder, byte), codes);
  } else {
    AbortSequence(decoder, byte, codes);
  }
}

void DecodeLinuxFunction(KeyDecoder& decoder, unsigned char byte, Codes& codes) {
  if (byte < 0x40 || byte > 0x7E) {
    AbortSequence(decoder, byte, codes);
    return;
  }
  decoder.phase = KeyDecoderPhase::Ground;
  if (byte < 'A' || byte > 'E') {
    EmitUnknown(codes);
    return;
  }
  const PcKey key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + (byte - 'A'));
  AppendKeyCodes(PcKeyValue(key, Modifiers{false, decoder.altPrefix, false}), codes);
}

void DecodeMouse(KeyDecoder& decoder) {
  if (--decoder.mouseBytesLeft <= 0) decoder.phase = KeyDecoderPhase::Ground;
}

}  // namespace

void DecodeByte(KeyDecoder& decoder, unsigned char byte, std::vector<std::uint8_t>& codes) {
  if (decoder.mode.keyCodes) {
    codes.push_back(byte);
    return;
  }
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
  if (decoder.mode.keyCodes) {
    codes.insert(codes.end(), bytes, bytes + count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (decoder.phase == KeyDecoderPhase::Ground) {
      DecodeGround(decoder, bytes[i], codes);
    } else {
      DecodeByte(decoder, bytes[i], codes);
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
    case KeyDecoderPhase::Utf8:
      EmitBrokenCharacter(decoder, codes);
      break;
  }
  decoder.phase = KeyDecoderPhase::Ground;
  decoder.altPrefix = false;
}

}  // namespace zsolve
