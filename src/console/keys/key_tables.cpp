// The keys of a PC keyboard and the terminal sequences that stand for them.
#include "console/keys/key_tables.hpp"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace zsolve {
namespace {

constexpr KeyValue X(std::uint8_t second) {
  return ExtendedKey(second);
}

// What each PC key gives alone, with Shift, with Ctrl and with Alt (the BIOS keyboard codes).
struct PcKeyCodes {
  KeyValue plain, shift, ctrl, alt;
};

// In the order of PcKey. The cursor keys give the same code with Shift; the keypad's 5 has no
// Alt code of its own on a PC and takes the free slot its neighbours' pattern leaves (156).
constexpr PcKeyCodes PcKeyTable[] = {
    {X(UnknownKeyCode), X(UnknownKeyCode), X(UnknownKeyCode), X(UnknownKeyCode)},  // None
    {X(71), X(71), X(119), X(151)},                                                // Home
    {X(72), X(72), X(141), X(152)},                                                // Up
    {X(73), X(73), X(132), X(153)},                                                // PageUp
    {X(75), X(75), X(115), X(155)},                                                // Left
    {X(76), X(76), X(143), X(156)},                                                // Center
    {X(77), X(77), X(116), X(157)},                                                // Right
    {X(79), X(79), X(117), X(159)},                                                // End
    {X(80), X(80), X(145), X(160)},                                                // Down
    {X(81), X(81), X(118), X(161)},                                                // PageDown
    {X(82), X(82), X(146), X(162)},                                                // Insert
    {X(83), X(83), X(147), X(163)},                                                // Delete
    {X(59), X(84), X(94), X(104)},                                                 // F1
    {X(60), X(85), X(95), X(105)},                                                 // F2
    {X(61), X(86), X(96), X(106)},                                                 // F3
    {X(62), X(87), X(97), X(107)},                                                 // F4
    {X(63), X(88), X(98), X(108)},                                                 // F5
    {X(64), X(89), X(99), X(109)},                                                 // F6
    {X(65), X(90), X(100), X(110)},                                                // F7
    {X(66), X(91), X(101), X(111)},                                                // F8
    {X(67), X(92), X(102), X(112)},                                                // F9
    {X(68), X(93), X(103), X(113)},                                                // F10
    {X(133), X(135), X(137), X(139)},                                              // F11
    {X(134), X(136), X(138), X(140)},                                              // F12
    {9, X(15), X(148), X(165)},                                                    // Tab
    {X(53), X(53), X(149), X(164)},                                                // KeypadSlash
    {'*', '*', X(150), X(55)},                                                     // KeypadStar
    {'-', '-', X(142), X(74)},                                                     // KeypadMinus
    {'+', '+', X(144), X(78)},                                                     // KeypadPlus
    {13, 13, 10, X(166)},                                                          // KeypadEnter
};

static_assert(std::size(PcKeyTable) == static_cast<std::size_t>(PcKey::KeypadEnter) + 1,
              "one row per PcKey, in its order");

// One row of the US keyboard: the characters of its keys, unshifted or shifted, and the scan
// code of its first key.
struct KeyRow {
  std::string_view characters;
  std::uint8_t firstScanCode;
};

// Alt with a digit, "-" or "=" gives 120 to 131 rather than the key's own scan code.
constexpr std::array<KeyRow, 10> UsKeyRows = {{
    {"1234567890-=", 120},
    {"!@#$%^&*()_+", 120},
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
      return X(121);  // Ctrl+2: Alt+2
    case 8:
      return X(14);  // Alt+Backspace
    case 9:
      return X(165);  // Alt+Tab
    case 10:
    case 13:
      return X(28);  // Alt+Enter
    case 27:
      return X(1);  // Alt+Esc
    case 28:
      return X(43);  // Ctrl+backslash
    case 29:
      return X(27);  // Ctrl+]
    case 30:
      return X(125);  // Ctrl+6
    case 31:
      return X(130);  // Ctrl+-
    case 127:
      return X(14);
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
      return X(3);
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
      return X(148);  // Ctrl+Tab
    default:
      return character < 32 ? KeyValue(character) : X(UnknownKeyCode);
  }
}

}  // namespace

Modifiers ModifiersFromParameter(std::uint32_t parameter) {
  Modifiers modifiers;
  if (parameter < 2) return modifiers;
  const std::uint32_t mask = parameter - 1;
  modifiers.shift = (mask & 1) != 0;
  modifiers.alt = (mask & (2 | 8)) != 0;  // Meta counts as Alt
  modifiers.ctrl = (mask & 4) != 0;
  return modifiers;
}

KeyValue PcKeyValue(PcKey key, Modifiers modifiers) {
  const PcKeyCodes& codes = PcKeyTable[static_cast<std::size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  if (modifiers.shift) return codes.shift;
  return codes.plain;
}

PcKey CsiLetterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'E':
      return PcKey::Center;  // xterm, tmux
    case 'F':
      return PcKey::End;  // xterm
    case 'G':
      return PcKey::Center;  // Linux console
    case 'H':
      return PcKey::Home;  // xterm
    case 'P':
      return PcKey::F1;  // xterm's modified F1-F4, ESC [ 1 ; m P
    case 'Q':
      return PcKey::F2;
    case 'R':
      return PcKey::F3;
    case 'S':
      return PcKey::F4;
    default:
      return PcKey::None;
  }
}

PcKey TildeKey(std::uint32_t number, bool& shifted) {
  shifted = false;
  switch (number) {
    case 1:
      return PcKey::Home;  // VT220, tmux, screen, Linux console
    case 2:
      return PcKey::Insert;
    case 3:
      return PcKey::Delete;
    case 4:
      return PcKey::End;  // VT220, tmux, screen, Linux console
    case 5:
      return PcKey::PageUp;
    case 6:
      return PcKey::PageDown;
    case 7:
      return PcKey::Home;  // rxvt
    case 8:
      return PcKey::End;  // rxvt
    case 11:
      return PcKey::F1;  // rxvt and old xterm
    case 12:
      return PcKey::F2;
    case 13:
      return PcKey::F3;
    case 14:
      return PcKey::F4;
    case 15:
      return PcKey::F5;
    case 17:
      return PcKey::F6;
    case 18:
      return PcKey::F7;
    case 19:
      return PcKey::F8;
    case 20:
      return PcKey::F9;
    case 21:
      return PcKey::F10;
    case 23:
      return PcKey::F11;
    case 24:
      return PcKey::F12;
    default:
      break;
  }
  // F13 to F20: rxvt and the Linux console send them for Shift+F3 to Shift+F10.
  constexpr std::array<std::uint32_t, 8> ShiftedNumbers = {25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < ShiftedNumbers.size(); ++i) {
    if (ShiftedNumbers[i] == number) {
      shifted = true;
      return static_cast<PcKey>(static_cast<std::size_t>(PcKey::F3) + i);
    }
  }
  return PcKey::None;
}

KeyValue Ss3Key(unsigned char final, Modifiers modifiers) {
  // The keypad in application mode (xterm, tmux, VT100): its operators and, in tmux, its digits.
  switch (final) {
    case 'M':
      return PcKeyValue(PcKey::KeypadEnter, modifiers);
    case 'j':
      return PcKeyValue(PcKey::KeypadStar, modifiers);
    case 'k':
      return PcKeyValue(PcKey::KeypadPlus, modifiers);
    case 'm':
      return PcKeyValue(PcKey::KeypadMinus, modifiers);
    case 'o':
      return PcKeyValue(PcKey::KeypadSlash, modifiers);
    case 'I':
      return PcKeyValue(PcKey::Tab, modifiers);
    case 'l':
      return ',';
    case 'n':
      return '.';
    case 'X':
      return '=';
    case ' ':
      return ' ';
    default:
      break;
  }
  if (final >= 'p' && final <= 'y') return KeyValue('0' + (final - 'p'));
  // rxvt's Ctrl with the cursor keys.
  if (final >= 'a' && final <= 'd') {
    constexpr std::array<PcKey, 4> Arrows = {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left};
    modifiers.ctrl = true;
    return PcKeyValue(Arrows[final - 'a'], modifiers);
  }
  return PcKeyValue(CsiLetterKey(final), modifiers);
}

KeyValue AltCharKey(std::uint32_t character) {
  if (character < 32 || character == 127) return AltControlKey(character);
  if (character == ' ') return X(57);
  for (const KeyRow& row : UsKeyRows) {
    const std::size_t at = row.characters.find(static_cast<char>(character));
    if (character < 128 && at != std::string_view::npos) {
      return X(static_cast<std::uint8_t>(row.firstScanCode + at));
    }
  }
  return X(UnknownKeyCode);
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
  if (character == 0) return X(3);  // Ctrl+2 and Ctrl+Space: as Ctrl+2 gives it on a PC
  if (character == 127) return 8;   // Backspace sends 127 or 8; both mean Backspace
  if (character <= 0xFF) return KeyValue(character);
  return NonLatin1Code;
}

}  // namespace zsolve
