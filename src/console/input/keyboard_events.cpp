// Key events to key codes: characters from the event, extended keys from the PC scan code with
// the modifiers applied as a PC keyboard applies them, and the Alt + numeric keypad number.
#include "console/input/keyboard_events.hpp"

#include "console/input/pc_keys.hpp"

namespace zsolve {

namespace {

constexpr std::uint32_t AnyAlt = LeftAltPressed | RightAltPressed;
constexpr std::uint32_t AnyCtrl = LeftCtrlPressed | RightCtrlPressed;

bool Holds(const KeyEvent& event, std::uint32_t flags) {
  return (event.controlKeys & flags) != 0;
}

bool IsAltKey(std::uint16_t virtualKey) {
  return virtualKey == VirtualMenu || virtualKey == VirtualLeftMenu ||
         virtualKey == VirtualRightMenu;
}

// Shift, Ctrl, Alt, the Windows keys and the three locks give no key when pressed on their own.
bool IsModifierKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case VirtualShift:
    case VirtualControl:
    case VirtualMenu:
    case VirtualCapital:
    case VirtualNumLock:
    case VirtualScroll:
    case VirtualLeftWindows:
    case VirtualRightWindows:
      return true;
    default:
      return virtualKey >= VirtualLeftShift && virtualKey <= VirtualRightMenu;
  }
}

// The key of the PC table, by scan code: the grey cursor block has the same scan codes as the
// numeric keypad and is told apart by the enhanced flag, as are the keypad's Enter and "/".
PcKey KeyOfEvent(const KeyEvent& event) {
  if (event.virtualKey == VirtualDivide) return PcKey::KeypadSlash;
  return PcKeyOfScanCode(event.scanCode, Holds(event, EnhancedKey));
}

// The digit of a key of the numeric keypad; -1 for any other key, the grey block's included.
int KeypadDigitOf(const KeyEvent& event) {
  if (Holds(event, EnhancedKey)) return -1;
  return KeypadDigit(PcKeyOfScanCode(event.scanCode, false));
}

Modifiers ModifiersOfEvent(const KeyEvent& event) {
  Modifiers modifiers;
  modifiers.shift = Holds(event, ShiftPressed);
  modifiers.ctrl = Holds(event, AnyCtrl);
  modifiers.alt = Holds(event, AnyAlt);
  return modifiers;
}

// Keys whose character does not depend on the keyboard layout; Wine's console reports ESC
// without its character, so it is taken from the key.
char16_t CharacterOfEvent(const KeyEvent& event) {
  if (event.character != 0) return event.character;
  const bool ctrl = Holds(event, AnyCtrl);
  switch (event.virtualKey) {
    case VirtualEscape:
      return 27;
    case VirtualReturn:
      return ctrl ? 10 : 13;
    case VirtualBack:
      return ctrl ? 127 : 8;
    default:
      return 0;
  }
}

// A key with no table entry: its scan code, as Alt changes it for the top row.
std::uint8_t ScanCodeKey(const KeyEvent& event) {
  const auto scan = static_cast<std::uint8_t>(event.scanCode);
  return Holds(event, AnyAlt) ? AltScanCode(scan) : scan;
}

void AppendCharacter(char16_t character, std::vector<std::uint8_t>& codes) {
  // A character beyond the first plane comes as two events; the second stands for the key.
  if (character >= 0xD800 && character <= 0xDBFF) return;
  codes.push_back(character <= 0xFF ? static_cast<std::uint8_t>(character) : NonLatin1Code);
}

void TranslateRelease(KeyEventState& state, const KeyEvent& event,
                      std::vector<std::uint8_t>& codes) {
  if (!IsAltKey(event.virtualKey)) return;
  // The console's own composed character, if it reports one here, is left aside: the number
  // typed is the code.
  if (state.composition != 0) codes.push_back(state.composition);
  state.composition = 0;
}

}  // namespace

void TranslateKeyEvent(KeyEventState& state, const KeyEvent& event,
                       std::vector<std::uint8_t>& codes) {
  if (!event.keyDown) {
    TranslateRelease(state, event, codes);
    return;
  }
  if (IsModifierKey(event.virtualKey)) return;
  const int digit = KeypadDigitOf(event);
  if (digit >= 0 && Holds(event, AnyAlt)) {
    state.composition = static_cast<std::uint8_t>(state.composition * 10 + digit);
    return;
  }
  const PcKey key = KeyOfEvent(event);
  // Tab and the keypad's "/" yield characters, but Shift+Tab and "/" are extended keys.
  const bool characterKey = key != PcKey::Tab && key != PcKey::KeypadSlash;
  const char16_t character = CharacterOfEvent(event);
  if (characterKey && character != 0 && !Holds(event, LeftAltPressed)) {
    AppendCharacter(character, codes);
  } else if (key != PcKey::None) {
    AppendKeyCodes(PcKeyValue(key, ModifiersOfEvent(event)), codes);
  } else if (event.scanCode != 0) {
    AppendKeyCodes(ExtendedKey(ScanCodeKey(event)), codes);
  }
  // A key with neither a character nor a scan code cannot be named: it gives nothing.
}

}  // namespace zsolve
