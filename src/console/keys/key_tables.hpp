// The keys of a PC keyboard and the codes each gives under Shift, Ctrl and Alt, and the tables
// that say which terminal sequence stands for which of those keys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/keys/key_codes.hpp"

namespace zsolve {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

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

// Where terminals disagree on what the same bytes mean, which one sent them: told by the TERM
// the program runs under.
enum class TerminalFamily : std::uint8_t {
  Emulator,     // a terminal of its own: xterm, rxvt, VTE, mlterm, alacritty, the Linux console
  Multiplexer,  // tmux or screen, which pass keys on in their own encoding
  St,           // st, which sends a few editing keys as the editing functions they stand for
};

// TERM=screen*, tmux* is a multiplexer, st and st-* is st, anything else an emulator.
TerminalFamily TerminalFamilyOf(std::string_view term);

inline constexpr int MaxSequenceParameters = 4;

enum class SequenceIntroducer : std::uint8_t {
  Csi,            // ESC [
  Ss3,            // ESC O
  LinuxFunction,  // ESC [ [: the Linux console's F1-F5
};

// One escape sequence as the decoder read it by the ECMA-48 grammar: its introducer,
// parameters, an intermediate byte and a final byte; only what a key needs is kept.
struct KeySequence {
  SequenceIntroducer introducer = SequenceIntroducer::Csi;
  std::array<std::uint32_t, MaxSequenceParameters> parameters{};
  int parameterCount = 0;           // 0 when no parameter byte came
  unsigned char privateMarker = 0;  // '<', '=', '>' or '?' opening the parameters
  unsigned char intermediate = 0;   // the first intermediate byte
  unsigned char final = 0;
  bool altPrefix = false;  // it came after an extra ESC: Alt with the key (rxvt)
};

// The key a complete sequence stands for: an extended key, a character, NoKey for a report
// that is no key press, or the unknown extended key for a sequence no table knows.
KeyValue SequenceKey(const KeySequence& sequence, TerminalFamily family);

// Whether ESC [ M from this terminal starts an old-style mouse report (three raw bytes
// follow) rather than being a key of its own.
bool StartsMouseReport(TerminalFamily family);

// A character key pressed with Alt (ESC then the character): the PC scan code of that key on a
// US keyboard.
KeyValue AltCharKey(std::uint32_t character);

// A character key reported with its modifiers (xterm's modifyOtherKeys, the CSI u form):
// the code a PC keyboard gives for it.
KeyValue CharKey(std::uint32_t character, Modifiers modifiers);

// A character with no modifier, from its Unicode value.
KeyValue PlainCharKey(std::uint32_t character);

}  // namespace zsolve
