// A console over a script for the tests: input arrives in the chunks given (one chunk per read,
// as a burst of keys does), a Pause chunk is a wait that runs out, and every write is kept on
// its own and replayed into a ScreenModel. Time passes only in pauses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.hpp"
#include "screen_model.hpp"

namespace zsolve::testing {

inline const std::string Pause = "<pause>";
// How long a pause lasts for a read that waits without a time limit.
inline constexpr std::int64_t UntimedPauseMs = 1000;

// Thrown by the scripted edge at the end of input, which must not return to the console.
struct InputEnded {};

struct ScriptedTerminal {
  std::deque<std::string> input;
  std::vector<std::string> writes;
  std::vector<int> readTimeouts;  // the time limit of each read, in order
  std::int64_t now = 0;           // the clock the console reads, in milliseconds
  int endOfInputCalls = 0;
  std::size_t writesAtEndOfInput = 0;
  ScreenModel screen = MakeScreen(80, 25);

  ConsoleIo Io() {
    ConsoleIo io;
    io.read = [this](unsigned char* buffer, int capacity, int timeoutMs) {
      return Read(buffer, capacity, timeoutMs);
    };
    io.clock = [this] { return now; };
    io.write = [this](std::string_view bytes) {
      writes.emplace_back(bytes);
      Feed(screen, bytes);
    };
    io.endOfInput = [this] {
      ++endOfInputCalls;
      writesAtEndOfInput = writes.size();
      throw InputEnded{};
    };
    return io;
  }

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the parameters of ConsoleIo::read
  int Read(unsigned char* buffer, int capacity, int timeoutMs) {
    readTimeouts.push_back(timeoutMs);
    // A wait without a time limit is never cut short: a pause is then only a gap in time.
    while (!input.empty() && input.front() == Pause) {
      input.pop_front();
      now += timeoutMs >= 0 ? timeoutMs : UntimedPauseMs;
      if (timeoutMs >= 0) return 0;
    }
    if (input.empty()) return -1;
    std::string& chunk = input.front();
    const std::size_t n = std::min(chunk.size(), static_cast<std::size_t>(capacity));
    std::copy_n(chunk.data(), n, buffer);
    chunk.erase(0, n);
    if (chunk.empty()) input.pop_front();
    return static_cast<int>(n);
  }

  std::string AllWritten() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

// A console of fixed colours on a dark background, as the Linux console is: its palette is drawn
// as it is, so what is written names the colours asked for.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width then height, as on every screen
inline ConsoleSetup TerminalSetup(int width = 80, int height = 25) {
  ConsoleSetup setup;
  setup.terminalColours.standardPalette = true;
  setup.width = width;
  setup.height = height;
  return setup;
}

// A terminal's input (sequences decoded with their timing) and plain output (text and "\n"
// only), so that a whole screen can be compared as text.
inline ConsoleSetup TextSetup() {
  ConsoleSetup setup;
  setup.plainOutput = true;
  return setup;
}

inline ConsoleSetup PlainSetup() {
  ConsoleSetup setup;
  setup.plainOutput = true;
  setup.plainInput = true;
  return setup;
}

// Keys one after the other, each in its own read with a pause after it.
inline std::deque<std::string> Typed(std::initializer_list<std::string_view> keys) {
  std::deque<std::string> chunks;
  for (const std::string_view key : keys) {
    chunks.emplace_back(key);
    chunks.push_back(Pause);
  }
  return chunks;
}

// The core's cursor and the terminal's agree, and the terminal is not holding a wrap.
inline void ExpectCursorsAgree(const Console& console, const ScreenModel& screen) {
  EXPECT_EQ(console.line - 1, screen.row);
  EXPECT_EQ(console.column - 1, screen.column);
  EXPECT_FALSE(screen.pendingWrap);
}

}  // namespace zsolve::testing
