// The key codes the console delivers, named once: a character key is one code, an extended key
// is 0 and then its PC scan code. The editor, the main loop and the decoders all speak these.
#pragma once

#include <cstdint>
#include <vector>

namespace zsolve {

// First codes that the program acts on.
inline constexpr std::uint8_t ExtendedPrefix = 0;  // an extended key: its second code follows
inline constexpr std::uint8_t BackspaceCode = 8;
inline constexpr std::uint8_t TabCode = 9;
inline constexpr std::uint8_t LineFeedCode = 10;  // Ctrl+Enter; a script's line end
inline constexpr std::uint8_t EnterCode = 13;
inline constexpr std::uint8_t CtrlSCode = 19;
inline constexpr std::uint8_t CtrlYCode = 25;
inline constexpr std::uint8_t CtrlZCode = 26;
inline constexpr std::uint8_t EscapeCode = 27;

// Second codes that the program acts on: PC scan codes, unmodified.
inline constexpr std::uint8_t ShiftTabScanCode = 15;
inline constexpr std::uint8_t KeypadSlashScanCode = 53;
inline constexpr std::uint8_t HomeScanCode = 71;
inline constexpr std::uint8_t LeftScanCode = 75;
inline constexpr std::uint8_t RightScanCode = 77;
inline constexpr std::uint8_t EndScanCode = 79;

// A decoded key: below 256 the code of a character key; from 256 on an extended key, delivered
// as 0 and then its second code (the low byte).
using KeyValue = std::uint16_t;

// Not a key press (a mouse or focus report, a paste marker): nothing is delivered.
inline constexpr KeyValue NoKey = 0xFFFF;

// The second code of an escape sequence nobody maps: no PC key has it, and the program
// ignores it wherever it reads keys.
inline constexpr std::uint8_t UnknownKeyCode = 255;

// The code of a character that has no Latin-1 value, and of a byte that is not valid UTF-8. It
// is a control code in Latin-1, so no typed character collides with it.
inline constexpr std::uint8_t NonLatin1Code = 0x80;

constexpr KeyValue ExtendedKey(std::uint8_t second) {
  return KeyValue(0x100 | second);
}
constexpr bool IsExtendedKey(KeyValue key) {
  return key >= 0x100 && key != NoKey;
}

// Appends the codes the key is delivered as: none, one, or 0 and the second code.
void AppendKeyCodes(KeyValue key, std::vector<std::uint8_t>& codes);

}  // namespace zsolve
