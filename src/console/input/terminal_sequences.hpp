// Which PC key each sequence a terminal sends stands for, told by the sequence's introducer,
// parameters and final byte, and by which kind of terminal sent it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/input/pc_keys.hpp"

namespace zsolve {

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

}  // namespace zsolve
