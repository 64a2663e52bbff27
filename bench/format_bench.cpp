// FormatComplex, and WriteComplex, which writes the same text into the caller's buffer, against
// the std::to_chars calls they need for the same components (17 digits in scientific form), so
// the ratios show what the layout and rounding cost. All three are timed in each iteration and
// the ratios come from one run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "complex/format_complex.hpp"
#include "timed_in_turn.hpp"

namespace {

// Solutions of the kind the solver prints: quotients of short entries, some whole or exact,
// some parts zero or a bare unit.
std::vector<zsolve::Complex> Solutions() {
  std::mt19937_64 random(42);
  auto part = [&random]() {
    const int kind = static_cast<int>(random() % 10);
    const double p = static_cast<double>(static_cast<int>(random() % 20001) - 10000);
    const double q = static_cast<double>(random() % 999 + 1);
    if (kind == 0) return 0.0;
    if (kind == 1) return p / 4;
    if (kind == 2) return random() % 2 ? 1.0 : -1.0;
    return p / q;
  };
  std::vector<zsolve::Complex> values(1024);
  for (zsolve::Complex& z : values) z = {part(), part()};
  return values;
}

// Parts from 10^17 up to 10^300: digits by std::to_chars itself, long fixed texts and the
// exponent form.
std::vector<zsolve::Complex> LargeSolutions() {
  std::mt19937_64 random(43);
  auto part = [&random]() {
    const double sign = random() % 2 ? 1.0 : -1.0;
    return sign * std::pow(10.0, 17.0 + static_cast<double>(random() % 28400) / 100.0);
  };
  std::vector<zsolve::Complex> values(1024);
  for (zsolve::Complex& z : values) z = {part(), part()};
  return values;
}

std::vector<zsolve::Complex> Corpus(const benchmark::State& state) {
  return state.range(0) == 0 ? Solutions() : LargeSolutions();
}

void FormatAll(const std::vector<zsolve::Complex>& values) {
  for (const zsolve::Complex& z : values) {
    std::string text = zsolve::FormatComplex(z);
    benchmark::DoNotOptimize(text.data());
  }
}

// The same texts written into a buffer of the caller's: nothing is allocated.
void WriteAll(const std::vector<zsolve::Complex>& values) {
  char text[zsolve::MaxComplexLength];
  for (const zsolve::Complex& z : values) {
    benchmark::DoNotOptimize(zsolve::WriteComplex(text, z));
    benchmark::ClobberMemory();
  }
}

// One conversion for each part that FormatComplex writes digits for: a shown real part, a
// shown imaginary part that is not exactly one in magnitude.
void ToCharsAll(const std::vector<zsolve::Complex>& values) {
  char text[32];
  for (const zsolve::Complex& z : values) {
    if (std::fabs(z.re) >= zsolve::ZeroThreshold) {
      benchmark::DoNotOptimize(
          std::to_chars(text, text + sizeof text, z.re, std::chars_format::scientific, 16).ptr);
    }
    const double im = std::fabs(z.im);
    if (im >= zsolve::ZeroThreshold && im != 1.0) {
      benchmark::DoNotOptimize(
          std::to_chars(text, text + sizeof text, im, std::chars_format::scientific, 16).ptr);
    }
    benchmark::ClobberMemory();
  }
}

// The three in turn within each iteration, so that a busy machine slows them alike; the
// counters are the time per value of each and the ratios to std::to_chars (targets for
// FormatComplex: below 2 on the large parts, and below 1 on ordinary solutions).
void BM_Format(benchmark::State& state) {
  const std::vector<zsolve::Complex> values = Corpus(state);
  const auto [formatSeconds, writeSeconds, toCharsSeconds] = zsolve::bench::SecondsInTurn(
      state, [&] { FormatAll(values); }, [&] { WriteAll(values); }, [&] { ToCharsAll(values); });
  const double count = static_cast<double>(state.iterations()) * static_cast<double>(values.size());
  state.counters["format_ns"] = formatSeconds / count * 1e9;
  state.counters["write_ns"] = writeSeconds / count * 1e9;
  state.counters["to_chars_ns"] = toCharsSeconds / count * 1e9;
  state.counters["format_ratio"] = formatSeconds / toCharsSeconds;
  state.counters["write_ratio"] = writeSeconds / toCharsSeconds;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// Argument 0: ordinary solutions; 1: large parts.
BENCHMARK(BM_Format)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
