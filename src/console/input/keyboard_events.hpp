// Turns the key events of a console that reports every press and release with its PC scan code
// and modifier state (the Windows console) into key codes. Pure: no console is touched here.
#pragma once

#include <cstdint>
#include <vector>

namespace zsolve {

// The fields of one key event, as the Windows console reports them.
struct KeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;  // a held key's repeats, folded into one event
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;     // the PC scan code, without the 0xE0 prefix
  char16_t character = 0;         // the UTF-16 unit the key yields, 0 for none
  std::uint32_t controlKeys = 0;  // the flags below
};

// Control key state flags, with the values the Windows console uses.
inline constexpr std::uint32_t RightAltPressed = 0x0001;
inline constexpr std::uint32_t LeftAltPressed = 0x0002;
inline constexpr std::uint32_t RightCtrlPressed = 0x0004;
inline constexpr std::uint32_t LeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t ShiftPressed = 0x0010;
inline constexpr std::uint32_t NumLockOn = 0x0020;
inline constexpr std::uint32_t ScrollLockOn = 0x0040;
inline constexpr std::uint32_t CapsLockOn = 0x0080;
inline constexpr std::uint32_t EnhancedKey = 0x0100;  // a key of the grey block, E0-prefixed

// Virtual key codes that the translation looks at, with the Windows values.
inline constexpr std::uint16_t VirtualBack = 0x08;
inline constexpr std::uint16_t VirtualTab = 0x09;
inline constexpr std::uint16_t VirtualReturn = 0x0D;
inline constexpr std::uint16_t VirtualShift = 0x10;
inline constexpr std::uint16_t VirtualControl = 0x11;
inline constexpr std::uint16_t VirtualMenu = 0x12;  // Alt
inline constexpr std::uint16_t VirtualCapital = 0x14;
inline constexpr std::uint16_t VirtualEscape = 0x1B;
inline constexpr std::uint16_t VirtualLeftWindows = 0x5B;
inline constexpr std::uint16_t VirtualRightWindows = 0x5C;
inline constexpr std::uint16_t VirtualDivide = 0x6F;  // the keypad's "/"
inline constexpr std::uint16_t VirtualNumLock = 0x90;
inline constexpr std::uint16_t VirtualScroll = 0x91;
inline constexpr std::uint16_t VirtualLeftShift = 0xA0;
inline constexpr std::uint16_t VirtualLeftMenu = 0xA4;
inline constexpr std::uint16_t VirtualRightMenu = 0xA5;  // the last of the left/right modifiers

// What the translation carries from one event to the next.
struct KeyEventState {
  // The number typed on the numeric keypad while Alt is held, kept to 8 bits; given as a code
  // when Alt is released, unless it is 0.
  std::uint8_t composition = 0;
};

// Appends the codes the event gives to codes: none (a release, a modifier key alone, a digit
// of an Alt composition), one code for a character, or 0 then the second code of an extended
// key. A release of Alt gives the composed number.
void TranslateKeyEvent(KeyEventState& state, const KeyEvent& event,
                       std::vector<std::uint8_t>& codes);

}  // namespace zsolve
