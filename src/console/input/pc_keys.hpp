// The keys of a PC keyboard: their scan codes and the codes each gives under Shift, Ctrl and
// Alt, as the BIOS gives them. The terminal decoder and the console of key events both name keys
// here, so that one key gives the same codes on both.
#pragma once

#include <cstdint>

#include "console/input/key_codes.hpp"

namespace zsolve {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The PC keys that terminals send as sequences; a console of key events tells them by scan code.
enum class PcKey : std::uint8_t {
  None,
  Home,
  Up,
  PageUp,
  Left,
  Center,  // the keypad's 5 with Num Lock off
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  KeypadSlash,
  KeypadStar,
  KeypadMinus,
  KeypadPlus,
  KeypadEnter,
};

// What the key gives with these modifiers held, as a PC keyboard gives it: Alt wins over Ctrl,
// Ctrl over Shift.
KeyValue PcKeyValue(PcKey key, Modifiers modifiers);

// Scan codes 2 to 13, the top row's digits, "-" and "=": with Alt they give 120 to 131 rather
// than their own scan code. Every other scan code gives itself.
std::uint8_t AltScanCode(std::uint8_t scanCode);

// The key with this scan code, told apart from its twin by the 0xE0 prefix (enhanced: the grey
// block, the keypad's Enter and "/"); None for a key with no row of its own.
PcKey PcKeyOfScanCode(std::uint16_t scanCode, bool enhanced);

// The digit of a key of the numeric keypad (with Num Lock on), -1 for any other key.
int KeypadDigit(PcKey key);

// A character key pressed with Alt (ESC then the character): the PC scan code of that key on a
// US keyboard.
KeyValue AltCharKey(std::uint32_t character);

// A character key reported with its modifiers (xterm's modifyOtherKeys, the CSI u form):
// the code a PC keyboard gives for it.
KeyValue CharKey(std::uint32_t character, Modifiers modifiers);

// A character with no modifier, from its Unicode value.
KeyValue PlainCharKey(std::uint32_t character);

}  // namespace zsolve
