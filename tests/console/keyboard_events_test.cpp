// Key events of the Windows console to key codes, as tables of synthetic events.
#include "console/input/keyboard_events.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zsolve {
namespace {

using Codes = std::vector<std::uint8_t>;
using Events = std::vector<KeyEvent>;

// Virtual keys with their Windows values, for the keys the cases press.
constexpr std::uint16_t VkClear = 0x0C;  // the keypad's 5 with Num Lock off
// The paging and cursor keys from here to VkDown, and VkInsert below, arrive with the same virtual
// key and scan code from the grey block and from the keypad with Num Lock off. EnhancedKey in the
// flags is what separates the two, which matters once Alt is held.
constexpr std::uint16_t VkPageUp = 0x21;
constexpr std::uint16_t VkPageDown = 0x22;
constexpr std::uint16_t VkEnd = 0x23;
constexpr std::uint16_t VkHome = 0x24;
constexpr std::uint16_t VkLeft = 0x25;
constexpr std::uint16_t VkUp = 0x26;
constexpr std::uint16_t VkRight = 0x27;
constexpr std::uint16_t VkDown = 0x28;
// Shares scan code 55 with the keypad's *, so a case that uses it needs EnhancedKey to stay
// distinct from VkMultiply.
constexpr std::uint16_t VkSnapshot = 0x2C;  // Print Screen
constexpr std::uint16_t VkInsert = 0x2D;
constexpr std::uint16_t VkDelete = 0x2E;
// The ten keypad digits have consecutive values, so the cases write digit n as VkNumpad0 + n: 7 is
// 0x67.
constexpr std::uint16_t VkNumpad0 = 0x60;
constexpr std::uint16_t VkMultiply = 0x6A;
constexpr std::uint16_t VkDecimal = 0x6E;
// The function keys are consecutive too: F12 is VkF1 + 11, or 0x7B.
constexpr std::uint16_t VkF1 = 0x70;
constexpr std::uint16_t VkApps = 0x5D;
constexpr std::uint16_t VkOemSlash = 0xBF;  // "/" of the main block on a US layout
// The cases give it scan code 0, so the character is all there is to make a code from.
constexpr std::uint16_t VkPacket = 0xE7;    // a character typed by an input method
constexpr std::uint16_t VkLeftControl = 0xA2;
constexpr std::uint16_t VkRightControl = 0xA3;

constexpr std::uint32_t Ctrl = LeftCtrlPressed;
// Both bits are needed: with them q keeps its character "@" (64), while Ctrl with the left Alt
// turns a key into an extended one.
constexpr std::uint32_t AltGr = RightAltPressed | LeftCtrlPressed;  // as Windows reports it

// A press with a repeat count of 1. Character 0 stands for a key that reports none, the usual case
// for cursor and function keys; the cases that need another repeat count build the KeyEvent
// directly.
KeyEvent Down(std::uint16_t virtualKey, std::uint16_t scan, char16_t character = 0,
              std::uint32_t flags = 0) {
  return KeyEvent{true, 1, virtualKey, scan, character, flags};
}

KeyEvent Up(std::uint16_t virtualKey, std::uint16_t scan, char16_t character = 0,
            std::uint32_t flags = 0) {
  return KeyEvent{false, 1, virtualKey, scan, character, flags};
}

// A press and its release, as every key is reported.
Events Tap(std::uint16_t virtualKey, std::uint16_t scan, char16_t character = 0,
           std::uint32_t flags = 0) {
  // The release carries the same character and flags as the press, so a translation that took
  // codes from releases as well would show up as doubled output in nearly every case.
  return {Down(virtualKey, scan, character, flags), Up(virtualKey, scan, character, flags)};
}

// The events of pressing a modifier, tapping the key with it held, and releasing the modifier;
// ownFlags are those of the modifier key itself (the right Alt is a grey key).
Events Held(std::uint16_t modifierKey, std::uint16_t modifierScan, std::uint32_t flags,
            const Events& inner, std::uint32_t ownFlags = 0) {
  // The press of the modifier already has its own bit set, because the console reports the state
  // after the key went down.
  Events events{Down(modifierKey, modifierScan, 0, flags | ownFlags)};
  for (KeyEvent event : inner) {
    // The flags are added to a copy of the event, so those the inner tap already had, such as
    // NumLockOn or EnhancedKey, survive and the caller's list stays unchanged.
    event.controlKeys |= flags;
    events.push_back(event);
  }
  // The release no longer has the modifier's bit: by then the key is up. For Alt this is the event
  // that delivers a composed code, so it has to come after all the inner events.
  events.push_back(Up(modifierKey, modifierScan, 0, ownFlags));
  return events;
}

Events LeftAltWith(const Events& inner) {
  // Both Alt keys share VirtualMenu and scan code 56; the LeftAltPressed bit is what makes this
  // the left one.
  return Held(VirtualMenu, 56, LeftAltPressed, inner);
}

// The numeric keypad's digits as Windows reports them with Num Lock on (VK_NUMPAD0-9 and the
// digit) and off (the cursor keys, no character); the scan codes are the same.
struct KeypadKey {
  std::uint16_t scan;
  std::uint16_t numLockOffKey;
};
// Indexed by the digit itself, so the order must stay 0 to 9. The scan codes follow the keypad's
// layout and not the digits: 0 is 82, 1 is 79 and 7 is 71.
constexpr KeypadKey KeypadDigits[10] = {
    {82, VkInsert}, {79, VkEnd},   {80, VkDown}, {81, VkPageDown}, {75, VkLeft},
    {76, VkClear},  {77, VkRight}, {71, VkHome}, {72, VkUp},       {73, VkPageUp}};

// Taps the digits in order, without Alt; callers wrap the result in LeftAltWith or Held to compose
// a number. "65" with Num Lock on taps virtual keys 0x66 and 0x65 with scan codes 77 and 76; with
// it off, VkRight and VkClear with the same scan codes. The string may hold only the characters 0
// to 9, since each one indexes KeypadDigits unchecked.
Events KeypadNumber(const std::string& digits, bool numLock) {
  Events events;
  for (const char c : digits) {
    const int digit = c - '0';
    const KeypadKey& key = KeypadDigits[static_cast<std::size_t>(digit)];
    // With Alt held the console reports no character for the keypad keys.
    const Events tap =
        numLock ? Tap(static_cast<std::uint16_t>(VkNumpad0 + digit), key.scan, 0, NumLockOn)
                : Tap(key.numLockOffKey, key.scan, 0, 0);
    events.insert(events.end(), tap.begin(), tap.end());
  }
  return events;
}

// One state serves the whole list, because a composed number and the two halves of a UTF-16 pair
// span several events. Each call starts from a fresh state, so no case can affect the next.
Codes Translate(const Events& events) {
  KeyEventState state;
  Codes codes;
  for (const KeyEvent& event : events) TranslateKeyEvent(state, event, codes);
  return codes;
}

// The codes are the complete output in order: an extended key takes two entries, 0 and its second
// code, and an empty list means that the events must give nothing.
struct Case {
  const char* name;
  Events events;
  Codes codes;
};

void ExpectCodes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Puts the case's name in the failure message; the check does not stop the loop, so one run
    // reports each failing case of a table.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Translate(c.events), c.codes);
  }
}

// A character up to 255 is its own code, so é gives 0xE9, and a higher one gives the single code
// 0x80. The halves 0xD83D and 0xDE00 come in separate presses, yet must give one 0x80 between
// them. Modifier presses sent by Held add no code of their own.
TEST(KeyboardEvents, CharacterKeysGiveTheirCharacter) {
  ExpectCodes({
      {"a", Tap('A', 30, 'a'), {97}},
      {"Shift+a", Held(VirtualShift, 42, ShiftPressed, Tap('A', 30, 'A')), {65}},
      {"Caps Lock on", Tap('A', 30, 'A', CapsLockOn), {65}},
      {"5 of the top row", Tap('5', 6, '5'), {53}},
      {"Enter", Tap(VirtualReturn, 28, 13), {13}},
      {"keypad Enter", Tap(VirtualReturn, 28, 13, EnhancedKey), {13}},
      {"Ctrl+Enter", Held(VkLeftControl, 29, Ctrl, Tap(VirtualReturn, 28, 10)), {10}},
      {"Backspace", Tap(VirtualBack, 14, 8), {8}},
      {"Ctrl+Backspace", Tap(VirtualBack, 14, 127, Ctrl), {127}},
      {"Tab", Tap(VirtualTab, 15, 9), {9}},
      {"ESC", Tap(VirtualEscape, 1, 27), {27}},
      // Wine's console reports the ESC key with no character.
      {"ESC without its character", Tap(VirtualEscape, 1, 0), {27}},
      {"Ctrl+c is a key", Tap('C', 46, 3, Ctrl), {3}},
      {"Ctrl+s", Tap('S', 31, 19, Ctrl), {19}},
      {"Ctrl+y", Tap('Y', 21, 25, RightCtrlPressed), {25}},
      {"Ctrl+z", Tap('Z', 44, 26, Ctrl), {26}},
      {"AltGr+q gives its character", Tap('Q', 16, '@', AltGr), {64}},
      {"keypad * with Num Lock on", Tap(VkMultiply, 55, '*', NumLockOn), {42}},
      {"keypad 7 with Num Lock on", Tap(VkNumpad0 + 7, 71, '7', NumLockOn), {55}},
      {"keypad . with Num Lock on", Tap(VkDecimal, 83, '.', NumLockOn), {46}},
      {"main-block /", Tap(VkOemSlash, 53, '/'), {47}},
      {"Latin-1 character", Tap(VkPacket, 0, u'\u00e9'), {0xE9}},
      {"character without a Latin-1 value", Tap(VkPacket, 0, u'\u20ac'), {0x80}},
      // U+1F600 as the two halves of its UTF-16 form: one key.
      {"character beyond the first plane",
       {Down(VkPacket, 0, 0xD83D), Up(VkPacket, 0, 0xD83D), Down(VkPacket, 0, 0xDE00),
        Up(VkPacket, 0, 0xDE00)},
       {0x80}},
  });
}

// The second code is mostly the scan code, but F11 and F12 go from 87 and 88 to 133 and 134. A
// character does not always win: the keypad's / and Shift+Tab carry one and are still extended.
// Scan code 53 gives 47 without EnhancedKey and 0, 53 with it.
TEST(KeyboardEvents, ExtendedKeysGiveZeroThenTheirPcCode) {
  ExpectCodes({
      {"Left", Tap(VkLeft, 75, 0, EnhancedKey), {0, 75}},
      {"Right", Tap(VkRight, 77, 0, EnhancedKey), {0, 77}},
      {"Home", Tap(VkHome, 71, 0, EnhancedKey), {0, 71}},
      {"End", Tap(VkEnd, 79, 0, EnhancedKey), {0, 79}},
      {"Up", Tap(VkUp, 72, 0, EnhancedKey), {0, 72}},
      {"Down", Tap(VkDown, 80, 0, EnhancedKey), {0, 80}},
      {"Page Up", Tap(VkPageUp, 73, 0, EnhancedKey), {0, 73}},
      {"Page Down", Tap(VkPageDown, 81, 0, EnhancedKey), {0, 81}},
      {"Insert", Tap(VkInsert, 82, 0, EnhancedKey), {0, 82}},
      {"Delete", Tap(VkDelete, 83, 0, EnhancedKey), {0, 83}},
      // Wine reports the grey cursor keys without the enhanced flag.
      {"Left without the enhanced flag", Tap(VkLeft, 75, 0), {0, 75}},
      {"F1", Tap(VkF1, 59, 0), {0, 59}},
      {"F10", Tap(VkF1 + 9, 68, 0), {0, 68}},
      {"F11", Tap(VkF1 + 10, 87, 0), {0, 133}},
      {"F12", Tap(VkF1 + 11, 88, 0), {0, 134}},
      {"keypad /", Tap(VirtualDivide, 53, '/', EnhancedKey), {0, 53}},
      {"keypad / by its scan code alone", Tap(0, 53, '/', EnhancedKey), {0, 53}},
      {"Shift+Tab", Held(VirtualShift, 42, ShiftPressed, Tap(VirtualTab, 15, 9)), {0, 15}},
      {"Ctrl+2 yields no character", Tap('2', 3, 0, Ctrl), {0, 3}},
      {"Apps key", Tap(VkApps, 93, 0, EnhancedKey), {0, 93}},
  });
}

// The character in the event decides: scan code 71 with "7" gives 55, and without a character
// gives 0, 71.
TEST(KeyboardEvents, NumericKeypadFollowsNumLock) {
  ExpectCodes({
      {"7 with Num Lock off is Home", Tap(VkHome, 71, 0), {0, 71}},
      {"4 with Num Lock off is Left", Tap(VkLeft, 75, 0), {0, 75}},
      {"6 with Num Lock off is Right", Tap(VkRight, 77, 0), {0, 77}},
      {"1 with Num Lock off is End", Tap(VkEnd, 79, 0), {0, 79}},
      {"5 with Num Lock off", Tap(VkClear, 76, 0), {0, 76}},
      {"0 with Num Lock off is Insert", Tap(VkInsert, 82, 0), {0, 82}},
      {"7 with Num Lock on", Tap(VkNumpad0 + 7, 71, '7', NumLockOn), {55}},
      {"0 with Num Lock on", Tap(VkNumpad0, 82, '0', NumLockOn), {48}},
      {"5 with Num Lock on", Tap(VkNumpad0 + 5, 76, '5', NumLockOn), {53}},
  });
}

// The flags alone select the code, with no modifier press before the key. F1 goes from 59 to 84
// with Shift, 94 with Ctrl and 104 with Alt. When several are held, Alt comes before Ctrl and Ctrl
// before Shift.
TEST(KeyboardEvents, ModifiersChangeTheSecondCodeAsOnAPcKeyboard) {
  ExpectCodes({
      {"Shift+F1", Tap(VkF1, 59, 0, ShiftPressed), {0, 84}},
      {"Ctrl+F1", Tap(VkF1, 59, 0, Ctrl), {0, 94}},
      {"Alt+F1", Tap(VkF1, 59, 0, LeftAltPressed), {0, 104}},
      {"Shift+F12", Tap(VkF1 + 11, 88, 0, ShiftPressed), {0, 136}},
      {"Ctrl+Left", Tap(VkLeft, 75, 0, EnhancedKey | Ctrl), {0, 115}},
      {"Ctrl+Right", Tap(VkRight, 77, 0, EnhancedKey | Ctrl), {0, 116}},
      {"Ctrl+Home", Tap(VkHome, 71, 0, EnhancedKey | Ctrl), {0, 119}},
      {"Ctrl+End", Tap(VkEnd, 79, 0, EnhancedKey | RightCtrlPressed), {0, 117}},
      {"Shift+Left keeps its code", Tap(VkLeft, 75, 0, EnhancedKey | ShiftPressed), {0, 75}},
      {"Ctrl+Tab", Tap(VirtualTab, 15, 9, Ctrl), {0, 148}},
      {"Ctrl+keypad /", Tap(VirtualDivide, 53, '/', EnhancedKey | Ctrl), {0, 149}},
      {"Alt+keypad /", Tap(VirtualDivide, 53, '/', EnhancedKey | LeftAltPressed), {0, 164}},
      {"Ctrl+keypad * without its character", Tap(VkMultiply, 55, 0, Ctrl), {0, 150}},
      {"Ctrl+Print Screen, E0 37, is not the keypad's *",
       Tap(VkSnapshot, 55, 0, EnhancedKey | Ctrl),
       {0, 55}},
      {"Alt wins over Ctrl", Tap(VkLeft, 75, 0, EnhancedKey | Ctrl | LeftAltPressed), {0, 155}},
      {"Ctrl wins over Shift", Tap(VkF1, 59, 0, Ctrl | ShiftPressed), {0, 94}},
  });
}

// Left Alt discards the character and uses the scan code, with exceptions: the top row's 5 and =
// become 124 and 131, which is 118 added to scan codes 6 and 13. Tab and keypad Enter have codes
// of their own as well. The grey Left needs its EnhancedKey here, or it would count as the digit 4
// of a composed number.
TEST(KeyboardEvents, LeftAltMakesEveryKeyExtended) {
  ExpectCodes({
      {"Alt+a", LeftAltWith(Tap('A', 30, 'a')), {0, 30}},
      {"Alt+Shift+a", LeftAltWith(Tap('A', 30, 'A', ShiftPressed)), {0, 30}},
      {"Alt+x", LeftAltWith(Tap('X', 45, 'x')), {0, 45}},
      {"Alt+5 of the top row", LeftAltWith(Tap('5', 6, '5')), {0, 124}},
      {"Alt+= of the top row", LeftAltWith(Tap(0xBB, 13, '=')), {0, 131}},
      {"Alt+ESC", LeftAltWith(Tap(VirtualEscape, 1, 27)), {0, 1}},
      {"Alt+Enter", LeftAltWith(Tap(VirtualReturn, 28, 13)), {0, 28}},
      {"Alt+keypad Enter", LeftAltWith(Tap(VirtualReturn, 28, 13, EnhancedKey)), {0, 166}},
      {"Alt+Backspace", LeftAltWith(Tap(VirtualBack, 14, 8)), {0, 14}},
      {"Alt+Tab", LeftAltWith(Tap(VirtualTab, 15, 9)), {0, 165}},
      {"Alt+Left of the grey block", LeftAltWith(Tap(VkLeft, 75, 0, EnhancedKey)), {0, 155}},
      {"Alt+keypad *", LeftAltWith(Tap(VkMultiply, 55, '*')), {0, 55}},
      {"Ctrl+Alt+a (left keys)", Tap('A', 30, 1, Ctrl | LeftAltPressed), {0, 30}},
      {"right Alt alone leaves a character", Tap('A', 30, 'a', RightAltPressed), {97}},
  });
}

// The repeat count is ignored: a press with a count of 5 gives one 97, while two separate presses
// give two. Modifier and lock keys have scan codes but no character, so unless they were left out
// by virtual key they would look like extended keys.
TEST(KeyboardEvents, OnlyPressesOfRealKeysCount) {
  ExpectCodes({
      {"a release", {Up('A', 30, 'a')}, {}},
      {"a press with a repeat count", {KeyEvent{true, 5, 'A', 30, 'a', 0}}, {97}},
      {"Left press with a repeat count", {KeyEvent{true, 3, VkLeft, 75, 0, EnhancedKey}}, {0, 75}},
      {"held key repeating", {Down('A', 30, 'a'), Down('A', 30, 'a'), Up('A', 30, 'a')}, {97, 97}},
      {"Shift", Tap(VirtualShift, 42, 0, ShiftPressed), {}},
      {"right Shift", Tap(VirtualShift, 54, 0, ShiftPressed), {}},
      {"Ctrl", Tap(VirtualControl, 29, 0, Ctrl), {}},
      {"right Ctrl", Tap(VirtualControl, 29, 0, RightCtrlPressed | EnhancedKey), {}},
      {"left Ctrl by its own key", Tap(VkLeftControl, 29, 0, Ctrl), {}},
      {"right Ctrl by its own key", Tap(VkRightControl, 29, 0, RightCtrlPressed), {}},
      {"Alt", Tap(VirtualMenu, 56, 0, LeftAltPressed), {}},
      {"right Alt", Tap(VirtualMenu, 56, 0, RightAltPressed | EnhancedKey), {}},
      {"left Alt by its own key", Tap(VirtualLeftMenu, 56, 0, LeftAltPressed), {}},
      {"Caps Lock", Tap(VirtualCapital, 58, 0, CapsLockOn), {}},
      {"Num Lock", Tap(VirtualNumLock, 69, 0, NumLockOn | EnhancedKey), {}},
      {"Scroll Lock", Tap(VirtualScroll, 70, 0, ScrollLockOn), {}},
      {"left Windows key", Tap(VirtualLeftWindows, 91, 0, EnhancedKey), {}},
      {"Alt held down, repeating",
       {Down(VirtualMenu, 56, 0, LeftAltPressed), Down(VirtualMenu, 56, 0, LeftAltPressed),
        Up(VirtualMenu, 56, 0, 0)},
       {}},
      {"a key with neither character nor scan code", Tap(0, 0, 0), {}},
  });
}

// Each digit makes the number ten times the old one plus the digit, kept modulo 256: 300 gives 44
// and 1234567890 gives 210. A result of 0 cannot be told from no digits typed, so 256 gives
// nothing. Another key pressed between the digits gives its codes at once and leaves the number
// intact, hence 0, 30 before 65.
TEST(KeyboardEvents, AltWithTheNumericKeypadComposesACode) {
  ExpectCodes({
      {"Alt 6 5, Num Lock on", LeftAltWith(KeypadNumber("65", true)), {65}},
      {"Alt 6 5, Num Lock off", LeftAltWith(KeypadNumber("65", false)), {65}},
      {"Alt 0 6 5: a leading zero", LeftAltWith(KeypadNumber("065", true)), {65}},
      {"Alt 2 3 3", LeftAltWith(KeypadNumber("233", true)), {233}},
      {"Alt 1 2 3 4 5 6 7 8 9 0",
       LeftAltWith(KeypadNumber("1234567890", false)),
       {static_cast<std::uint8_t>(1234567890u % 256u)}},
      {"Alt 3 0 0: kept to 8 bits", LeftAltWith(KeypadNumber("300", true)), {44}},
      {"Alt 2 5 6 is 0: nothing", LeftAltWith(KeypadNumber("256", true)), {}},
      {"Alt 0: nothing", LeftAltWith(KeypadNumber("0", true)), {}},
      {"Alt 5 with Num Lock off", LeftAltWith(KeypadNumber("5", false)), {5}},
      {"right Alt composes too",
       Held(VirtualMenu, 56, RightAltPressed, KeypadNumber("66", true), EnhancedKey),
       {66}},
      {"AltGr composes too", Held(VirtualMenu, 56, AltGr, KeypadNumber("67", false)), {67}},
      {"Alt with the grey arrows does not compose",
       LeftAltWith(Tap(VkRight, 77, 0, EnhancedKey)),
       {0, 157}},
      {"a key between the digits",
       LeftAltWith({Down(VkNumpad0 + 6, 77, 0, NumLockOn), Down('A', 30, 'a'),
                    Down(VkNumpad0 + 5, 76, 0, NumLockOn)}),
       {0, 30, 65}},
      {"two numbers one after the other",
       [] {
         // Both numbers go through one state, so the first must be cleared when it is delivered.
         // If 72 were left over, the second would become 7273 modulo 256, which is 105, and not
         // 73.
         Events events = LeftAltWith(KeypadNumber("72", true));
         const Events second = LeftAltWith(KeypadNumber("73", true));
         events.insert(events.end(), second.begin(), second.end());
         return events;
       }(),
       {72, 73}},
      // Windows puts its own reading of the number in the release of Alt; the number typed
      // stands, not the code page's character.
      {"the character in the release of Alt is left aside",
       {Down(VirtualMenu, 56, 0, LeftAltPressed), Down(VkNumpad0 + 1, 79, 0, LeftAltPressed),
        Down(VkNumpad0 + 3, 81, 0, LeftAltPressed), Down(VkNumpad0, 82, 0, LeftAltPressed),
        Up(VirtualMenu, 56, u'\u00e9', 0)},
       {130}},
      {"without Alt, Num Lock off, they are cursor keys",
       KeypadNumber("65", false),
       {0, 77, 0, 76}},
  });
}

// Feeds the events one at a time, so that the state can be checked between them, which the tables
// cannot do.
TEST(KeyboardEvents, CompositionIsHeldUntilAltIsReleased) {
  KeyEventState state;
  Codes codes;
  TranslateKeyEvent(state, Down(VirtualMenu, 56, 0, LeftAltPressed), codes);
  TranslateKeyEvent(state, Down(VkNumpad0 + 4, 75, 0, LeftAltPressed | NumLockOn), codes);
  // The release of a digit must not count as a second one: 4, 4, 2 would make 442, kept as 186.
  TranslateKeyEvent(state, Up(VkNumpad0 + 4, 75, 0, LeftAltPressed | NumLockOn), codes);
  // The number so far is 4, so this makes 4 * 10 + 2 = 42.
  TranslateKeyEvent(state, Down(VkNumpad0 + 2, 80, 0, LeftAltPressed | NumLockOn), codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(state.composition, 42);
  // The Alt bit is gone while NumLockOn remains, so it is the end of Alt that delivers the number,
  // whatever other flags are set.
  TranslateKeyEvent(state, Up(VirtualMenu, 56, 0, NumLockOn), codes);
  // The braces make a list holding the one code 42, where parentheses would make 42 zeros.
  EXPECT_EQ(codes, Codes{42});
  // Cleared on delivery, so that the next number starts from nothing.
  EXPECT_EQ(state.composition, 0);
  // A later release of Alt alone gives nothing more.
  TranslateKeyEvent(state, Down(VirtualMenu, 56, 0, LeftAltPressed), codes);
  TranslateKeyEvent(state, Up(VirtualMenu, 56, 0, 0), codes);
  // The list still holds the code from the first release, so a single 42 means that the second
  // added none.
  EXPECT_EQ(codes, Codes{42});
}

}  // namespace
}  // namespace zsolve
