// The keys of a PC keyboard and the codes each gives under Shift, Ctrl and Alt, and the tables
// that say which terminal sequence stands for which of those keys.
#pragma once

#include <cstdint>

#include "console/keys/key_codes.hpp"

namespace zsolve {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter (ESC [ 1 ; m D): 1 + a mask of Shift 1, Alt 2, Ctrl 4, Meta 8.
Modifiers ModifiersFromParameter(std::uint32_t parameter);

// The PC keys that terminals send as sequences.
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

// The key of ESC [ X or ESC [ 1 ; m X, by its final byte X.
PcKey CsiLetterKey(unsigned char final);

// The key of ESC [ n ~ by its number n; shifted is set for the numbers that stand for a
// shifted function key.
PcKey TildeKey(std::uint32_t number, bool& shifted);

// The key of ESC O X (application cursor and keypad modes) by its final byte X.
KeyValue Ss3Key(unsigned char final, Modifiers modifiers);

// A character key pressed with Alt (ESC then the character): the PC scan code of that key on a
// US keyboard.
KeyValue AltCharKey(std::uint32_t character);

// A character key reported with its modifiers (xterm's modifyOtherKeys, the CSI u form):
// the code a PC keyboard gives for it.
KeyValue CharKey(std::uint32_t character, Modifiers modifiers);

// A character with no modifier, from its Unicode value.
KeyValue PlainCharKey(std::uint32_t character);

}  // namespace zsolve
