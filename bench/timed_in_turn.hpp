// Timing pieces of work in turn within each benchmark iteration, so that a busy machine slows
// them alike and their ratios, taken within one run, mean something on a shared machine.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>

namespace zsolve::bench {

// Runs each piece once per iteration, in the order given, and returns the seconds each took
// in all. The benchmark's own time is that of the first piece (with UseManualTime).
template <typename... Work>
std::array<double, sizeof...(Work)> SecondsInTurn(benchmark::State& state, Work&&... work) {
  using Clock = std::chrono::steady_clock;
  constexpr std::size_t Count = sizeof...(Work);
  std::array<double, Count> seconds{};
  for ([[maybe_unused]] auto _ : state) {
    std::array<Clock::time_point, Count + 1> marks;
    std::size_t next = 0;
    marks[next] = Clock::now();
    ((work(), marks[++next] = Clock::now()), ...);
    for (std::size_t i = 0; i < Count; ++i) {
      seconds[i] += std::chrono::duration<double>(marks[i + 1] - marks[i]).count();
    }
    state.SetIterationTime(std::chrono::duration<double>(marks[1] - marks[0]).count());
  }
  return seconds;
}

}  // namespace zsolve::bench
