// The keys of a PC keyboard: the codes of each under the modifiers, and the US layout's
// characters by key for Alt.
#include "console/input/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace zsolve {
namespace {

// Which of two keys sharing a scan code the row is: the 0xE0 prefix tells them apart.
enum class Prefix : std::uint8_t {
  Either,  // the keypad and the grey block give the same codes
  E0,      // only the key with the prefix (the keypad's Enter and "/")
  NoE0,    // only the key without it (the keypad's "*": E0 37 is Print Screen)
};

// A PC key: its scan code, the digit it types on the keypad with Num Lock on (-1: none), and
// what it gives alone, with Shift, with Ctrl and with Alt (the BIOS keyboard codes).
struct PcKeyCodes {
  std::uint8_t scanCode;
  Prefix prefix;
  int keypadDigit;
  KeyValue plain, shift, ctrl, alt;
};

// A cursor key: its scan code alone and with Shift; a key of the keypad as well as of the grey
// block.
constexpr PcKeyCodes CursorKey(std::uint8_t scanCode, int keypadDigit, std::uint8_t ctrl,
                               std::uint8_t alt) {
  return {
      scanCode,          Prefix::Either,  keypadDigit, ExtendedKey(scanCode), ExtendedKey(scanCode),
      ExtendedKey(ctrl), ExtendedKey(alt)};
}

constexpr PcKeyCodes Key(std::uint8_t scanCode, Prefix prefix, KeyValue plain, KeyValue shift,
                         KeyValue ctrl, KeyValue alt) {
  return {scanCode, prefix, -1, plain, shift, ctrl, alt};
}

// A function key: its scan code alone, and the codes with Shift, Ctrl and Alt.
constexpr PcKeyCodes FunctionKey(std::uint8_t scanCode, std::uint8_t shift, std::uint8_t ctrl,
                                 std::uint8_t alt) {
  return Key(scanCode, Prefix::Either, ExtendedKey(scanCode), ExtendedKey(shift), ExtendedKey(ctrl),
             ExtendedKey(alt));
}

constexpr KeyValue Unknown = ExtendedKey(UnknownKeyCode);

// In the order of PcKey. The keypad's 5 has no Alt code of its own on a PC and takes the free
// slot its neighbours' pattern leaves (156).
constexpr PcKeyCodes PcKeyTable[] = {
    Key(0, Prefix::Either, Unknown, Unknown, Unknown, Unknown),  // None
    CursorKey(HomeScanCode, 7, 119, 151),                        // Home
    CursorKey(72, 8, 141, 152),                                  // Up
    CursorKey(73, 9, 132, 153),                                  // PageUp
    CursorKey(LeftScanCode, 4, 115, 155),                        // Left
    CursorKey(76, 5, 143, 156),                                  // Center
    CursorKey(RightScanCode, 6, 116, 157),                       // Right
    CursorKey(EndScanCode, 1, 117, 159),                         // End
    CursorKey(80, 2, 145, 160),                                  // Down
    CursorKey(81, 3, 118, 161),                                  // PageDown
    CursorKey(82, 0, 146, 162),                                  // Insert
    CursorKey(83, -1, 147, 163),                                 // Delete
    FunctionKey(59, 84, 94, 104),                                // F1
    FunctionKey(60, 85, 95, 105),                                // F2
    FunctionKey(61, 86, 96, 106),                                // F3
    FunctionKey(62, 87, 97, 107),                                // F4
    FunctionKey(63, 88, 98, 108),                                // F5
    FunctionKey(64, 89, 99, 109),                                // F6
    FunctionKey(65, 90, 100, 110),                               // F7
    FunctionKey(66, 91, 101, 111),                               // F8
    FunctionKey(67, 92, 102, 112),                               // F9
    FunctionKey(68, 93, 103, 113),                               // F10
    Key(87, Prefix::Either, ExtendedKey(133), ExtendedKey(135), ExtendedKey(137),
        ExtendedKey(139)),  // F11
    Key(88, Prefix::Either, ExtendedKey(134), ExtendedKey(136), ExtendedKey(138),
        ExtendedKey(140)),  // F12
    Key(ShiftTabScanCode, Prefix::Either, TabCode, ExtendedKey(ShiftTabScanCode), ExtendedKey(148),
        ExtendedKey(165)),  // Tab
    Key(KeypadSlashScanCode, Prefix::E0, ExtendedKey(KeypadSlashScanCode),
        ExtendedKey(KeypadSlashScanCode), ExtendedKey(149),
        ExtendedKey(164)),                                                      // KeypadSlash
    Key(55, Prefix::NoE0, '*', '*', ExtendedKey(150), ExtendedKey(55)),         // KeypadStar
    Key(74, Prefix::Either, '-', '-', ExtendedKey(142), ExtendedKey(74)),       // KeypadMinus
    Key(78, Prefix::Either, '+', '+', ExtendedKey(144), ExtendedKey(78)),       // KeypadPlus
    Key(28, Prefix::E0, EnterCode, EnterCode, LineFeedCode, ExtendedKey(166)),  // KeypadEnter
};

static_assert(std::size(PcKeyTable) == static_cast<std::size_t>(PcKey::KeypadEnter) + 1,
              "one row per PcKey, in its order");

// The top row's first and last keys that Alt gives a code of its own, and the first such code.
constexpr std::uint8_t DigitOneScanCode = 2;
constexpr std::uint8_t EqualsScanCode = 13;
constexpr std::uint8_t AltDigitOneCode = 120;

// One row of the US keyboard: the characters of its keys, unshifted or shifted, and the scan
// code of its first key.
struct KeyRow {
  std::string_view characters;
  std::uint8_t firstScanCode;
};

constexpr std::array<KeyRow, 10> UsKeyRows = {{
    {"1234567890-=", DigitOneScanCode},
    {"!@#$%^&*()_+", DigitOneScanCode},
    {"qwertyuiop[]", 16},
    {"QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", 30},
    {"ASDFGHJKL:\"~", 30},
    {"\\", 43},
    {"|", 43},
    {"zxcvbnm,./", 44},
    {"ZXCVBNM<>?", 44},
}};

// Alt with a key that sends a control code. As on a PC, Alt wins over Ctrl, so Alt+Ctrl+a is
// Alt+a; 8 and 127 are both Backspace, and line feed is an Enter (tmux's keypad Enter).
KeyValue AltControlKey(std::uint32_t code) {
  switch (code) {
    case 0:
      return AltCharKey('2');  // Ctrl+2
    case 8:
      return ExtendedKey(14);  // Alt+Backspace
    case 9:
      return ExtendedKey(165);  // Alt+Tab
    case 10:
    case 13:
      return ExtendedKey(28);  // Alt+Enter
    case 27:
      return ExtendedKey(1);  // Alt+Esc
    case 28:
      return AltCharKey('\\');
    case 29:
      return AltCharKey(']');
    case 30:
      return AltCharKey('6');
    case 31:
      return AltCharKey('-');
    case 127:
      return ExtendedKey(14);
    default:
      return AltCharKey('a' + code - 1);
  }
}

KeyValue CtrlCharKey(std::uint32_t character) {
  if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')) {
    return KeyValue(character & 0x1F);
  }
  switch (character) {
    case '@':
    case '2':
      return ExtendedKey(3);
    case ' ':
      return ' ';
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
    case '6':
      return 30;
    case '_':
    case '-':
      return 31;
    case 10:
    case 13:
      return 10;  // Ctrl+Enter
    case 8:
    case 127:
      return 127;  // Ctrl+Backspace
    case 9:
      return ExtendedKey(148);  // Ctrl+Tab
    default:
      return character < 32 ? KeyValue(character) : ExtendedKey(UnknownKeyCode);
  }
}

}  // namespace

KeyValue PcKeyValue(PcKey key, Modifiers modifiers) {
  const PcKeyCodes& codes = PcKeyTable[static_cast<std::size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  if (modifiers.shift) return codes.shift;
  return codes.plain;
}

std::uint8_t AltScanCode(std::uint8_t scanCode) {
  if (scanCode < DigitOneScanCode || scanCode > EqualsScanCode) return scanCode;
  return static_cast<std::uint8_t>(AltDigitOneCode + (scanCode - DigitOneScanCode));
}

PcKey PcKeyOfScanCode(std::uint16_t scanCode, bool enhanced) {
  for (std::size_t index = 1; index < std::size(PcKeyTable); ++index) {
    const PcKeyCodes& codes = PcKeyTable[index];
    if (codes.scanCode != scanCode) continue;
    if (codes.prefix == Prefix::Either || (codes.prefix == Prefix::E0) == enhanced) {
      return static_cast<PcKey>(index);
    }
  }
  return PcKey::None;
}

int KeypadDigit(PcKey key) {
  return PcKeyTable[static_cast<std::size_t>(key)].keypadDigit;
}

KeyValue AltCharKey(std::uint32_t character) {
  if (character < 32 || character == 127) return AltControlKey(character);
  if (character == ' ') return ExtendedKey(57);
  for (const KeyRow& row : UsKeyRows) {
    const std::size_t at = row.characters.find(static_cast<char>(character));
    if (character < 128 && at != std::string_view::npos) {
      return ExtendedKey(AltScanCode(static_cast<std::uint8_t>(row.firstScanCode + at)));
    }
  }
  return ExtendedKey(UnknownKeyCode);
}

KeyValue CharKey(std::uint32_t character, Modifiers modifiers) {
  if (modifiers.alt) return AltCharKey(character);
  if (modifiers.ctrl) return CtrlCharKey(character);
  if (modifiers.shift) {
    if (character == 9) return PcKeyValue(PcKey::Tab, modifiers);
    if (character >= 'a' && character <= 'z') return KeyValue(character - 'a' + 'A');
  }
  return PlainCharKey(character);
}

KeyValue PlainCharKey(std::uint32_t character) {
  if (character == 0) return ExtendedKey(3);  // Ctrl+2 and Ctrl+Space: as Ctrl+2 gives it on a PC
  if (character == 127) return 8;             // Backspace sends 127 or 8; both mean Backspace
  if (character <= 0xFF) return KeyValue(character);
  return NonLatin1Code;
}

}  // namespace zsolve
