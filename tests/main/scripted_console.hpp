// A console for in-process tests: keys come from a script of byte chunks, and everything the
// console writes is collected. A chunk arrives whole in one read, as a key burst does from a
// terminal; an empty chunk is a pause, which ends the decoder's wait for more of a sequence.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.hpp"

namespace zsolve::testing {

inline constexpr std::string_view Pause = "";

struct ScriptedIo {
  std::deque<std::string> chunks;
  std::string written;

  ConsoleIo Io() {
    ConsoleIo io;
    io.read = [this](unsigned char* buffer, int capacity, int timeoutMs) {
      return Read(buffer, capacity, timeoutMs);
    };
    io.write = [this](std::string_view bytes) { written += bytes; };
    // The code under test must stop reading before the script runs out.
    io.endOfInput = [] {
      ADD_FAILURE() << "the script ran out of keys";
      std::abort();
    };
    return io;
  }

  int Read(unsigned char* buffer, int capacity, int timeoutMs) {
    while (!chunks.empty() && chunks.front().empty()) {
      chunks.pop_front();
      if (timeoutMs >= 0) return 0;
    }
    if (chunks.empty()) return -1;
    std::string& chunk = chunks.front();
    const int n = std::min(capacity, static_cast<int>(chunk.size()));
    std::memcpy(buffer, chunk.data(), static_cast<std::size_t>(n));
    chunk.erase(0, static_cast<std::size_t>(n));
    if (chunk.empty()) chunks.pop_front();
    return n;
  }
};

// Keys as a terminal sends them, each followed by a pause so that no two run together.
inline std::deque<std::string> Keys(std::initializer_list<std::string_view> keys) {
  std::deque<std::string> chunks;
  for (const std::string_view key : keys) {
    chunks.emplace_back(key);
    chunks.emplace_back(Pause);
  }
  return chunks;
}

// A terminal's input (sequences decoded with their timing) and plain output (text and "\n"
// only), so that the screen can be compared as text.
inline ConsoleSetup TextSetup() {
  ConsoleSetup setup;
  setup.plainOutput = true;
  setup.plainInput = false;
  return setup;
}

}  // namespace zsolve::testing
