// A whole session in plain mode: N equations through MainLoop over a console in this process,
// its input a script read as a pipe gives it and its output appended to a buffer. Each timed
// iteration also runs the limit of such work: appending the same transcript to a buffer, in
// one piece per equation, and parsing the same entries with std::from_chars. The two are timed
// in turn within each iteration, so a busy machine slows both alike, and the counters give
// the time per equation of each and their ratio (target: at most 3).
// The instruction count per equation, which does not vary from run to run, is
// bench/instructions.sh.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console_state.hpp"
#include "main/main_loop.hpp"
#include "timed_in_turn.hpp"

namespace {

// The README's session: 0 is refused for m1, then i(z + 1) = z, and the closing key: Enter for
// the next equation, ESC after the last.
constexpr std::string_view EquationKeys = "0\ni\n1\n1\n1\n1\n0\n";
// The numbers in its entries, as from_chars reads them ("i" is the number 1).
constexpr std::string_view EntryNumbers[] = {"0", "1", "1", "1", "1", "1", "0"};

std::string Keys(std::int64_t equations) {
  std::string keys;
  for (std::int64_t i = 0; i < equations; ++i) {
    keys += EquationKeys;
    keys += i + 1 < equations ? '\n' : '\x1b';
  }
  return keys;
}

// The session's transcript: MainLoop over a scripted plain console.
void RunSession(std::string_view keys, std::string& screen) {
  screen.clear();
  zsolve::ConsoleSetup setup;
  setup.plainInput = true;
  setup.plainOutput = true;
  zsolve::ConsoleIo io;
  io.read = [&keys](unsigned char* buffer, int capacity, int) {
    if (keys.empty()) return -1;
    const std::size_t n = std::min(keys.size(), static_cast<std::size_t>(capacity));
    std::memcpy(buffer, keys.data(), n);
    keys.remove_prefix(n);
    return static_cast<int>(n);
  };
  io.write = [&screen](std::string_view bytes) { screen.append(bytes); };
  io.endOfInput = [] {
    static_cast<void>(std::fputs("the script ended before ESC\n", stderr));  // it aborts either way
    std::abort();
  };
  zsolve::Console console = zsolve::MakeConsole(setup, std::move(io));
  zsolve::MainLoop(console);
  zsolve::FlushOutput(console);
}

// The limit: the same bytes appended in one piece per equation, the same numbers parsed.
void CopyAndParse(std::string_view transcript, std::int64_t equations, std::string& screen) {
  screen.clear();
  const std::size_t piece = transcript.size() / static_cast<std::size_t>(equations);
  for (std::int64_t i = 0; i < equations; ++i) {
    const std::size_t start = static_cast<std::size_t>(i) * piece;
    const std::size_t length = i + 1 == equations ? transcript.size() - start : piece;
    screen.append(transcript.substr(start, length));
    for (const std::string_view number : EntryNumbers) {
      double value = 0.0;
      std::from_chars(number.data(), number.data() + number.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  benchmark::DoNotOptimize(screen.data());
}

void BM_Session(benchmark::State& state) {
  const std::int64_t equations = state.range(0);
  const std::string keys = Keys(equations);
  std::string transcript;
  RunSession(keys, transcript);
  std::string screen;
  screen.reserve(transcript.size());
  const auto [sessionSeconds, limitSeconds] = zsolve::bench::SecondsInTurn(
      state, [&] { RunSession(keys, screen); },
      [&] { CopyAndParse(transcript, equations, screen); });
  const double count = static_cast<double>(state.iterations() * equations);
  state.counters["ns_per_equation"] = sessionSeconds / count * 1e9;
  state.counters["limit_ns_per_equation"] = limitSeconds / count * 1e9;
  state.counters["ratio_to_limit"] = sessionSeconds / limitSeconds;
  state.counters["bytes_per_equation"] =
      static_cast<double>(transcript.size()) / static_cast<double>(equations);
  state.SetItemsProcessed(state.iterations() * equations);
}

BENCHMARK(BM_Session)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
