// What the rooms of the POSIX edge share: the terminal's state, which the signal handlers read
// too, and the procedures one room calls in another. Only the POSIX edge includes it.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

#include "console/edge_contract.hpp"

namespace zsolve {
struct Console;
}

namespace zsolve::posix_edge {

// Shared with the signal handlers, so only plain values set before they are installed.
struct TerminalEdge {
  termios found{};            // the settings found at start
  termios raw{};              // the settings while running
  bool rawTaken = false;      // input is a terminal and raw mode was taken
  bool sendsEscapes = false;  // output takes escape sequences: colours are put back
};

extern TerminalEdge edge;
extern volatile sig_atomic_t givenBack;  // the terminal is back for good: once only

// Raw mode (raw_mode.cpp). The colour reset is waited for at the usual ends; a signal handler
// writes it only if the terminal takes it now, since one that has stopped reading would keep
// the process from ever ending.
enum class ResetWrite { Waiting, NowOrNever };
termios RawSettings(termios settings, bool plainOutput);
void GiveTerminalBack(ResetWrite write);
void TakeTerminalAgain();
void GiveTerminalBackOnce(ResetWrite write);
bool ColoursReset();

// The signals (signals.cpp).
void InstallSignalHandlers();

// The locale (utf8_locale.cpp).
bool LocaleIsUtf8();

// The start-up query (background_query.cpp).
void FindColours(Console& console);

// Opening, reading and writing (terminal.cpp).
bool WriteAll(int fd, const char* bytes, std::size_t size);
std::string_view Environment(const char* name);
int ReadBytesWithin(unsigned char* buffer, int capacity, int timeoutMs);

}  // namespace zsolve::posix_edge
