// The sequences terminals send for keys. The decoder reads a sequence by its grammar alone; what
// it means is looked up here, by introducer and final byte, first matching row first.
#include "console/input/terminal_sequences.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace zsolve {
namespace {

constexpr Modifiers Shift{true, false, false};
constexpr Modifiers Ctrl{false, false, true};
constexpr Modifiers CtrlShift{true, false, true};

// xterm's modifier parameter (ESC [ 1 ; m D): 1 + a mask of Shift 1, Alt 2, Ctrl 4, Meta 8.
Modifiers ModifiersFromParameter(std::uint32_t parameter) {
  Modifiers modifiers;
  if (parameter < 2) return modifiers;
  const std::uint32_t mask = parameter - 1;
  modifiers.shift = (mask & 1) != 0;
  modifiers.alt = (mask & (2 | 8)) != 0;  // Meta counts as Alt
  modifiers.ctrl = (mask & 4) != 0;
  return modifiers;
}

Modifiers Combine(Modifiers a, Modifiers b) {
  return Modifiers{a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl};
}

// The parameters a row takes, and what they add to the key.
enum class Form : std::uint8_t {
  Bare,           // none
  Modified,       // none, or 1 ; m: the key with the modifiers m (after ESC O: m, or 1 ; m)
  Exactly,        // the row's value alone
  Numbered,       // n, or n ; m: the key numbered n (VT220's ESC [ n ~) with the modifiers m
  NumberedAlone,  // n alone: the key numbered n
  Character,      // c, or c ; m: the character c with the modifiers m
  ThreeNumbers,   // three numbers: a position report
};

// Fields in the order a row of the tables reads; the tables are small and read once per key.
struct SequenceRow {  // NOLINT(clang-analyzer-optin.performance.Padding)
  unsigned char final;
  Form form;
  PcKey key = PcKey::None;               // the key the row stands for; or, when None,
  KeyValue character = NoKey;            // the character it stands for (NoKey: a report, no key)
  Modifiers implied{};                   // held with the key, whatever the parameters say
  std::uint32_t value = 0;               // of Form::Exactly
  std::optional<TerminalFamily> only{};  // the row holds for this family alone
};

constexpr SequenceRow Key(unsigned char final, Form form, PcKey key, Modifiers implied = {}) {
  return {final, form, key, NoKey, implied};
}
constexpr SequenceRow Exactly(unsigned char final, std::uint32_t value, PcKey key,
                              Modifiers implied = {}) {
  return {final, Form::Exactly, key, NoKey, implied, value};
}
constexpr SequenceRow Character(unsigned char final, KeyValue character,
                                std::optional<TerminalFamily> only = std::nullopt) {
  return {final, Form::Modified, PcKey::None, character, {}, 0, only};
}
constexpr SequenceRow Report(unsigned char final, Form form) {
  return {final, form, PcKey::None, NoKey};
}

// ESC [ ... final.
constexpr SequenceRow CsiRows[] = {
    Key('A', Form::Modified, PcKey::Up),  // VT100 and all since; ESC [ 1 ; m A with modifiers
    Key('B', Form::Modified, PcKey::Down),
    Key('C', Form::Modified, PcKey::Right),
    Key('D', Form::Modified, PcKey::Left),
    Key('E', Form::Modified, PcKey::Center),  // xterm, tmux: the keypad's 5
    Key('F', Form::Modified, PcKey::End),     // xterm
    Key('G', Form::Modified, PcKey::Center),  // the Linux console: the keypad's 5
    Key('H', Form::Modified, PcKey::Home),    // xterm
    // st sends Delete as DCH, ESC [ P alone; xterm sends F1 as ESC O P and only a modified F1
    // as ESC [ 1 ; m P, so the bare form is st's.
    Key('P', Form::Bare, PcKey::Delete),
    Key('P', Form::Modified, PcKey::F1),  // xterm's modified F1-F4
    Key('Q', Form::Modified, PcKey::F2),
    Key('R', Form::Modified, PcKey::F3),
    Key('S', Form::Modified, PcKey::F4),
    Key('Z', Form::Modified, PcKey::Tab, Shift),       // Shift+Tab (CBT), every terminal
    Key('~', Form::Numbered, PcKey::None),             // VT220, xterm, rxvt, VTE, the Linux console
    Key('^', Form::NumberedAlone, PcKey::None, Ctrl),  // rxvt: Ctrl with a numbered key
    Key('@', Form::NumberedAlone, PcKey::None, CtrlShift),  // rxvt: Ctrl+Shift
    Key('$', Form::NumberedAlone, PcKey::None, Shift),      // rxvt: Shift
    Key('u', Form::Character, PcKey::None),                 // CSI u: tmux's extended keys, kitty
    Key('a', Form::Bare, PcKey::Up, Shift),                 // rxvt: Shift with the cursor keys
    Key('b', Form::Bare, PcKey::Down, Shift),
    Key('c', Form::Bare, PcKey::Right, Shift),
    Key('d', Form::Bare, PcKey::Left, Shift),
    Report('I', Form::Bare),          // xterm's focus in
    Report('O', Form::Bare),          // and out
    Report('M', Form::ThreeNumbers),  // rxvt-unicode's mouse report, ESC [ b ; x ; y M
    // st: the editing functions that its editing keys stand for. No other terminal sends
    // these for a key; ESC [ M alone is an old-style mouse report everywhere else.
    Exactly('h', 4, PcKey::Insert),             // SM 4, insert mode on: Insert
    Exactly('l', 4, PcKey::Insert, Shift),      // RM 4: Shift+Insert
    Key('L', Form::Bare, PcKey::Insert, Ctrl),  // IL, insert a line: Ctrl+Insert
    {'M', Form::Bare, PcKey::Delete, NoKey, Ctrl, 0, TerminalFamily::St},  // DL: Ctrl+Delete
    Key('K', Form::Bare, PcKey::End, Shift),  // EL to the end of the line: Shift+End
    Exactly('K', 2, PcKey::Delete, Shift),    // EL of the whole line: Shift+Delete
    Key('J', Form::Bare, PcKey::End, Ctrl),   // ED to the end of the screen: Ctrl+End
    Exactly('J', 2, PcKey::Home, Shift),      // ED of the whole screen: Shift+Home
};

// ESC O final: application cursor keys and the application keypad. Some xterm versions put
// the modifier straight after ESC O (ESC O 5 A).
constexpr SequenceRow Ss3Rows[] = {
    Key('A', Form::Modified, PcKey::Up),  // VT100
    Key('B', Form::Modified, PcKey::Down),
    Key('C', Form::Modified, PcKey::Right),
    Key('D', Form::Modified, PcKey::Left),
    Key('E', Form::Modified, PcKey::Center),  // xterm
    Key('F', Form::Modified, PcKey::End),
    Key('H', Form::Modified, PcKey::Home),
    Key('P', Form::Modified, PcKey::F1),  // VT100 PF1-PF4, xterm's F1-F4
    Key('Q', Form::Modified, PcKey::F2),
    Key('R', Form::Modified, PcKey::F3),
    Key('S', Form::Modified, PcKey::F4),
    Key('M', Form::Modified, PcKey::KeypadEnter),  // the keypad's operators (VT100, xterm)
    Key('j', Form::Modified, PcKey::KeypadStar),
    Key('k', Form::Modified, PcKey::KeypadPlus),
    Key('m', Form::Modified, PcKey::KeypadMinus),
    Key('o', Form::Modified, PcKey::KeypadSlash),
    Key('I', Form::Modified, PcKey::Tab),
    Character('l', ','),  // VT220's keypad comma
    Character('X', '='),
    Character(' ', ' '),
    // The keypad's digits and point. tmux sends them for its own keypad digits; every other
    // terminal (rxvt, mlterm, st) sends them for the keypad with Num Lock off, whose keys are
    // then the PC's cursor keys; with Num Lock on those send the digits themselves. The same
    // bytes, two meanings: the multiplexer is told by its TERM.
    Character('p', '0', TerminalFamily::Multiplexer),
    Character('q', '1', TerminalFamily::Multiplexer),
    Character('r', '2', TerminalFamily::Multiplexer),
    Character('s', '3', TerminalFamily::Multiplexer),
    Character('t', '4', TerminalFamily::Multiplexer),
    Character('u', '5', TerminalFamily::Multiplexer),
    Character('v', '6', TerminalFamily::Multiplexer),
    Character('w', '7', TerminalFamily::Multiplexer),
    Character('x', '8', TerminalFamily::Multiplexer),
    Character('y', '9', TerminalFamily::Multiplexer),
    Character('n', '.', TerminalFamily::Multiplexer),
    Key('p', Form::Modified, PcKey::Insert),
    Key('q', Form::Modified, PcKey::End),
    Key('r', Form::Modified, PcKey::Down),
    Key('s', Form::Modified, PcKey::PageDown),
    Key('t', Form::Modified, PcKey::Left),
    Key('u', Form::Modified, PcKey::Center),
    Key('v', Form::Modified, PcKey::Right),
    Key('w', Form::Modified, PcKey::Home),
    Key('x', Form::Modified, PcKey::Up),
    Key('y', Form::Modified, PcKey::PageUp),
    Key('n', Form::Modified, PcKey::Delete),
    Key('a', Form::Modified, PcKey::Up, Ctrl),  // rxvt: Ctrl with the cursor keys
    Key('b', Form::Modified, PcKey::Down, Ctrl),
    Key('c', Form::Modified, PcKey::Right, Ctrl),
    Key('d', Form::Modified, PcKey::Left, Ctrl),
};

// The keys of ESC [ n ~ by their number n.
struct NumberedKey {
  std::uint32_t number;
  PcKey key;
  bool shifted;  // the number stands for the key with Shift
};

constexpr NumberedKey NumberedKeys[] = {
    {1, PcKey::Home, false},  // VT220, tmux, screen, the Linux console
    {2, PcKey::Insert, false},
    {3, PcKey::Delete, false},
    {4, PcKey::End, false},  // VT220, tmux, screen, the Linux console
    {5, PcKey::PageUp, false},
    {6, PcKey::PageDown, false},
    {7, PcKey::Home, false},  // rxvt
    {8, PcKey::End, false},   // rxvt
    {11, PcKey::F1, false},   // rxvt and old xterm
    {12, PcKey::F2, false},
    {13, PcKey::F3, false},
    {14, PcKey::F4, false},
    {15, PcKey::F5, false},
    {17, PcKey::F6, false},
    {18, PcKey::F7, false},
    {19, PcKey::F8, false},
    {20, PcKey::F9, false},
    {21, PcKey::F10, false},
    {23, PcKey::F11, false},
    {24, PcKey::F12, false},
    {25, PcKey::F3, true},  // F13 to F20: rxvt and the Linux console's Shift+F3 to Shift+F10
    {26, PcKey::F4, true},
    {28, PcKey::F5, true},
    {29, PcKey::F6, true},
    {31, PcKey::F7, true},
    {32, PcKey::F8, true},
    {33, PcKey::F9, true},
    {34, PcKey::F10, true},
};

constexpr std::uint32_t ModifyOtherKeysNumber = 27;  // xterm: ESC [ 27 ; m ; c ~
constexpr std::uint32_t PasteStart = 200;            // the markers around pasted text
constexpr std::uint32_t PasteEnd = 201;

constexpr KeyValue Unknown = ExtendedKey(UnknownKeyCode);

std::uint32_t Parameter(const KeySequence& sequence, int index) {
  if (index >= sequence.parameterCount || index >= MaxSequenceParameters) return 0;
  return sequence.parameters[static_cast<std::size_t>(index)];
}

bool FitsForm(const SequenceRow& row, const KeySequence& sequence) {
  const int count = sequence.parameterCount;
  switch (row.form) {
    case Form::Bare:
      return count == 0;
    case Form::Modified:
      if (sequence.introducer == SequenceIntroducer::Ss3) return count <= 2;
      return count == 0 || (count <= 2 && Parameter(sequence, 0) <= 1);
    case Form::Exactly:
      return count == 1 && Parameter(sequence, 0) == row.value;
    case Form::Numbered:
    case Form::Character:
      return count >= 1;
    case Form::NumberedAlone:
      return count == 1;
    case Form::ThreeNumbers:
      return count == 3;
  }
  return false;
}

// The modifiers the parameters give (Form::Modified, Numbered, Character), with an Alt for
// an extra ESC before the sequence.
Modifiers ParameterModifiers(const SequenceRow& row, const KeySequence& sequence) {
  const Modifiers prefix{false, sequence.altPrefix, false};
  const bool modified =
      row.form == Form::Modified || row.form == Form::Numbered || row.form == Form::Character;
  if (!modified) return prefix;
  const int index =
      sequence.introducer == SequenceIntroducer::Ss3 && sequence.parameterCount < 2 ? 0 : 1;
  return Combine(ModifiersFromParameter(Parameter(sequence, index)), prefix);
}

KeyValue KeyByNumber(const KeySequence& sequence, Modifiers modifiers) {
  const std::uint32_t number = Parameter(sequence, 0);
  if (number == ModifyOtherKeysNumber) {
    if (sequence.parameterCount != 3) return Unknown;
    const Modifiers prefix{false, sequence.altPrefix, false};
    return CharKey(Parameter(sequence, 2),
                   Combine(ModifiersFromParameter(Parameter(sequence, 1)), prefix));
  }
  if (number == PasteStart || number == PasteEnd) return NoKey;
  if (sequence.parameterCount > 2) return Unknown;
  for (const NumberedKey& numbered : NumberedKeys) {
    if (numbered.number != number) continue;
    if (numbered.shifted) modifiers.shift = true;
    return PcKeyValue(numbered.key, modifiers);
  }
  return Unknown;
}

KeyValue RowKey(const SequenceRow& row, const KeySequence& sequence) {
  const Modifiers modifiers = Combine(ParameterModifiers(row, sequence), row.implied);
  switch (row.form) {
    case Form::Numbered:
    case Form::NumberedAlone:
      return KeyByNumber(sequence, modifiers);
    case Form::Character:
      return CharKey(Parameter(sequence, 0), modifiers);
    default:
      break;
  }
  if (row.key != PcKey::None) return PcKeyValue(row.key, modifiers);
  return row.character;
}

template <std::size_t N>
KeyValue LookUp(const SequenceRow (&rows)[N], const KeySequence& sequence, TerminalFamily family) {
  for (const SequenceRow& row : rows) {
    if (row.final != sequence.final || (row.only && *row.only != family)) continue;
    if (FitsForm(row, sequence)) return RowKey(row, sequence);
  }
  return Unknown;
}

// ESC [ [ A to ESC [ [ E.
KeyValue LinuxFunctionKey(const KeySequence& sequence) {
  if (sequence.final < 'A' || sequence.final > 'E') return Unknown;
  const auto key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + (sequence.final - 'A'));
  return PcKeyValue(key, Modifiers{false, sequence.altPrefix, false});
}

}  // namespace

TerminalFamily TerminalFamilyOf(std::string_view term) {
  if (term.starts_with("screen") || term.starts_with("tmux")) return TerminalFamily::Multiplexer;
  if (term == "st" || term.starts_with("st-")) return TerminalFamily::St;
  return TerminalFamily::Emulator;
}

KeyValue SequenceKey(const KeySequence& sequence, TerminalFamily family) {
  switch (sequence.introducer) {
    case SequenceIntroducer::LinuxFunction:
      return LinuxFunctionKey(sequence);
    case SequenceIntroducer::Ss3:
      if (sequence.privateMarker != 0) return Unknown;
      return LookUp(Ss3Rows, sequence, family);
    case SequenceIntroducer::Csi:
      break;
  }
  // Marked sequences are reports, never key presses: the SGR mouse report (ESC [ < ... M) and
  // the replies to the queries sent at start (ESC [ ? ... c).
  if (sequence.privateMarker != 0) return NoKey;
  if (sequence.intermediate != 0) return Unknown;
  return LookUp(CsiRows, sequence, family);
}

bool StartsMouseReport(TerminalFamily family) {
  return family != TerminalFamily::St;
}

}  // namespace zsolve
