// FormatComplex, and WriteComplex, which writes the same text into the caller's buffer, against
// the std::to_chars calls they need for the same components (17 digits in scientific form), so
// the ratio shows what the layout and rounding cost. Read the ratios within one run, with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "complex/format.hpp"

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

void BM_FormatComplex(benchmark::State& state) {
  const std::vector<zsolve::Complex> values = Corpus(state);
  for ([[maybe_unused]] auto _ : state) {
    for (const zsolve::Complex& z : values) {
      std::string text = zsolve::FormatComplex(z);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// The same texts written into a buffer of the caller's: nothing is allocated.
void BM_WriteComplex(benchmark::State& state) {
  const std::vector<zsolve::Complex> values = Corpus(state);
  char text[zsolve::MaxComplexLength];
  for (auto _ : state) {
    for (const zsolve::Complex& z : values) {
      benchmark::DoNotOptimize(zsolve::WriteComplex(text, z));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// One conversion for each part that FormatComplex writes digits for: a shown real part, a
// shown imaginary part that is not exactly one in magnitude.
void BM_ToCharsSameComponents(benchmark::State& state) {
  const std::vector<zsolve::Complex> values = Corpus(state);
  char text[32];
  for ([[maybe_unused]] auto _ : state) {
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
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// Argument 0: ordinary solutions; 1: large parts.
BENCHMARK(BM_FormatComplex)->Arg(0)->Arg(1);
BENCHMARK(BM_WriteComplex)->Arg(0)->Arg(1);
BENCHMARK(BM_ToCharsSameComponents)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
